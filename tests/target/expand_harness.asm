; A program for the 6502 simulator sim65: expands the word codes of
; text.asm, a destination of wordsquash, with target/expand_words.asm or
; target/expand_fast.asm, and exits with status 0. Symbols set on dasm's
; command line (-D):
;   FAST   1: target/expand_fast.asm, its table right after the output,
;          built by expandinit; 0: target/expand_words.asm (default 0)
;   INIT   for FAST 1: 0 to leave out the call of expandinit (default 1)
;   PUT    1: send the characters to a routine, which stores them and spoils
;          A and the flags; 0: let the expander store them
;   SIZE   the size of the expanded text
;   CHECK  1: fill the memory outside the program with the pattern of
;          sim65.asm first, and write the whole memory at the end; 0: write
;          only the output (default 1)
;   GAP    bytes left before the text, to move it against the pages
;          (default 0)
;   OUTGAP bytes left between the program and the output (default 0)
; SKIP, STACK and SP: see sim65.asm. The routines are called with the
; decimal flag set. The labels sim_expand and sim_expandend bracket the
; expander, for its size.

        processor 6502
expandzp = $F0
sim_putdst = $E0                ; the put routine's own pointer
sim_puty = $E2                  ; and where it keeps Y

        IFNCONST FAST
FAST    = 0
        ENDIF
        IFNCONST INIT
INIT    = 1
        ENDIF
        IFNCONST CHECK
CHECK   = 1
        ENDIF
        IFNCONST GAP
GAP     = 0
        ENDIF
        IFNCONST OUTGAP
OUTGAP  = 0
        ENDIF

        include "sim65.asm"

; The text first: the expander is assembled for the dictionary that it
; finds defined (see target/README.md on the order of the includes).
        ds.b GAP, $EA
sim_text
        include "text.asm"
sim_textall
        IFCONST mostusedword0
sim_textend = mostusedword0
sim_entries = sim_textall - wordlengthtbl
        ELSE
sim_textend = sim_textall
sim_entries = 0
        ENDIF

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
        ENDIF

sim_expand
        IF FAST
expandentries = sim_entries     ; the table takes exactly what it needs
        include "expand_fast.asm"
        ELSE
        include "expand_words.asm"
        ENDIF
sim_expandend

sim_start
        ldx #$FF
        txs
        sim_fillstack
        IF CHECK
        jsr sim_prepare
        ENDIF
        IF FAST                 ; the table, whatever SKIP says; INIT = 0
        sed                     ; leaves out only the JSR
        IF INIT
        jsr expandinit
        ENDIF
        cld
        ENDIF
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
        sim_call expandwords
        IFCONST STACK
        jmp sim_stackdump
        ELSE
        IF CHECK
        jmp sim_dump
        ELSE
        lda #<(sim_out+SIZE)     ; where the output ends, with SKIP too
        ldx #>(sim_out+SIZE)
        jmp sim_finish
        ENDIF
        ENDIF

sim_codeend
sim_out = sim_codeend + OUTGAP
expandtable = sim_out + SIZE
sim_fill1 = sim_out
sim_fill1end = sim_out
sim_fill2 = sim_out
        IF expandtable + 2 * sim_entries > sim_top
        ECHO "the text does not fit below", sim_top
        ERR
        ENDIF
