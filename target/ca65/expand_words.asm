; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/expand_words.asm and tools/asmforms/ca65.frag: change those, not this file.
; Expands the word codes of a text that wordsquash rewrote: copies the bytes
; from expandsrc up to expandend, and in place of every byte from 96 up, a
; word code, writes the text of dictionary entry byte - 96. The entries are
; found as wordsquash lays them out: one after another from mostusedword0,
; their lengths in wordlengthtbl. Without a dictionary (no wordlengthtbl)
; every byte is copied as it is. The range must hold text only: an
; instruction or a number from 96 up in it reads as a word code too.
;
; Before the include, define expandzp: the first of 8 free zero-page bytes
; (6 with expandput). They hold pointers, low byte first:
;   expandsrc   start of the text; left at its end
;   expandend   first address after the text
;   expandword  used while a word is written
;   expanddst   where the expanded text goes; left just past it
; Define expandput as well to send each character to that routine instead
; of writing it to memory (expanddst is then not used): it is called with
; the character in A, and must return with X and Y as they were and the
; decimal flag clear. On the last pass dasm prints which output the routine
; assembled: through expandput, or to memory.
; Set the pointers and call expandwords. It clears the decimal flag and
; changes A, X, Y and the flags.
;
; Its size, cycles and stack use are in target/README.md: the walk over
; the lengths of the entries before entry k makes the most frequent words,
; which have the lowest codes, the cheapest.
; target/expand_fast.asm finds the entries in a table instead.

; ---- guard: mistakes that ca65 would not name --------------------------
; Stops the assembly (.error) where expandzp takes the machine's $02 or $03, and
; where expandwords is defined a second time, by this file again or by expand_fast.asm.
; A routine before the machine puts code before it, which the machine's own
; guard stops.
        .ifdef ::machine_pstack
        .ifdef ::expandzp
        .if ::expandzp <= ::machine_pstack + 1 .and ::expandzp + 8 > ::machine_pstack
        .error .sprintf("expand_words: expandzp = $%X overlaps the zero page of sim65_machine.asm, $02 and $03", ::expandzp)
        .endif
        .endif
        .endif
        .ifdef ::expandwords_inc_by
        .if ::expandwords_inc_by = 1
        .error "expand_words: included twice"
        .else
        .error "expand_words: expand_fast.asm defines expandwords too: include one of the two"
        .endif
        .endif
; ---- end of guard ---------------------------------------------------------

expandsrc  = expandzp
expandend  = expandzp+2
expandword = expandzp+4
expanddst  = expandzp+6

; The output: through expandput where the program defines it, else to memory.
; ca65 resolves a name at the end of the assembly: a expandput defined
; through a name that is not ends it with "Symbol '...' is undefined".
        .ifdef expandput
expandviaput = 1
        .out "expand_words: output through expandput"
        .else
expandviaput = 0
        .out "expand_words: output to memory at expanddst"
        .endif

        .scope
::expandwords:
        cld
        ldy #0                  ; Y is 0 between characters
next:   lda expandsrc+1         ; text over when expandsrc >= expandend
        cmp expandend+1
        bcc more
        bne done
        lda expandsrc
        cmp expandend
        bcs done
more:   lda (expandsrc),y
        inc expandsrc
        bne got
        inc expandsrc+1
got:
        .ifdef ::wordlengthtbl
        cmp #96
        bcs code
        .endif
        .if ::expandviaput
        jsr expandput
        jmp next
        .else
        sta (expanddst),y
        inc expanddst
        bne next
        inc expanddst+1
        jmp next
        .endif
done:   rts

        .ifdef ::wordlengthtbl
code:   sbc #96                 ; C = 1: A := k, the entry's number
        sta expandword          ; k, until the walk below has the address
        tax
        lda #<mostusedword0     ; A and Y := address of entry k: the start
        ldy #>mostusedword0     ; plus the lengths of entries k - 1 to 0
        cpx #0
        beq found
        clc
walk:   adc wordlengthtbl-1,x
        bcc walked
        iny
        clc
walked: dex
        bne walk
found:  ldx expandword
        sta expandword
        sty expandword+1
        lda wordlengthtbl,x
        tax                     ; X := length of entry k, 2 to 31
        ldy #0
char:   lda (expandword),y
        .if ::expandviaput
        jsr expandput
        .else
        sta (expanddst),y
        .endif
        iny
        dex
        bne char
        .if ::expandviaput
        ldy #0
        .else
        tya                     ; expanddst += length
        ldy #0
        clc
        adc expanddst
        sta expanddst
        bcc next
        inc expanddst+1
        .endif
        jmp next
        .endif

; ---- guard: which file this include was ---------------------------------
::expandwords_inc_by .set 1
; ---- end of guard: a scope of their own for the includer's labels after it
        .endscope
