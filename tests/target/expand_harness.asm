; A program for the 6502 simulator sim65: expands the word codes of
; text.asm, a destination of wordsquash, with target/expand_words.asm,
; writes the expanded text to standard output and exits with status 0. The
; expander comes first, so that it reaches the dictionary by forward
; references. Symbols set on dasm's command line (-D):
;   PUT   1: send the characters to a routine, which stores them and spoils
;         A and the flags; 0: let the expander store them
;   SIZE  the size of the expanded text
;   SKIP  1: set the output pointer without expanding, for the cycles the
;         harness takes on its own (default 0)
; The labels sim_expand and sim_expandend bracket the expander, for its size.

        processor 6502
expandzp = $F0
sim_putdst = $E0                ; the put routine's own pointer

        IFNCONST SKIP
SKIP    = 0
        ENDIF

        include "sim65.asm"

        IF PUT
expandput
        sty sim_puty
        ldy #0
        sta (sim_putdst),y
        inc sim_putdst
        bne sim_put1
        inc sim_putdst+1
sim_put1
        ldy sim_puty
        lda #$A5
        cmp #$5A
        rts
sim_puty dc.b 0
        ENDIF

sim_expand
        include "expand_words.asm"
sim_expandend

sim_start
        ldx #$FF
        txs
        lda #<sim_text
        sta expandsrc
        lda #>sim_text
        sta expandsrc+1
        lda #<sim_textend
        sta expandend
        lda #>sim_textend
        sta expandend+1
        lda #<sim_out
        sta expanddst
        sta sim_putdst
        lda #>sim_out
        sta expanddst+1
        sta sim_putdst+1
        IF SKIP
        lda #<(sim_out+SIZE)
        sta expanddst
        lda #>(sim_out+SIZE)
        sta expanddst+1
        ELSE
        jsr expandwords
        ENDIF
        IF PUT && !SKIP
        lda sim_putdst
        sta expanddst
        lda sim_putdst+1
        sta expanddst+1
        ENDIF
        lda expanddst
        ldx expanddst+1
        jmp sim_finish

sim_text
        include "text.asm"
sim_textall
        IFCONST mostusedword0
sim_textend = mostusedword0
        ELSE
sim_textend = sim_textall
        ENDIF
sim_out = sim_textall
        IF sim_out + SIZE > sim_top
        ECHO "the text does not fit below", sim_top
        ERR
        ENDIF
