; This file is under the zlib licence: see LICENSE in asm-converters.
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

; ---- guard: mistakes that dasm would not name ----------------------------
; Stops the assembly (ERR), after a line that names the mistake, where this
; file comes before the program's org (before sim65_machine.asm, say), where
; its zero page takes the machine's $02 or $03, and where expandwords is
; defined a second time, by this file again or by expand_fast.asm. dasm
; keeps its symbols from one pass to the next: expandwords_inc_end, where
; the last include ended, lies at or before the start of a second include in
; the same pass, and past the start of the only one on the next pass unless
; that has moved up by the routine's size or more. So a second include stops
; the assembly once two passes have seen it.
        IFNCONST .
        IFCONST expandwords_inc_by
        ECHO "expand_words: included before the program's org: include sim65_machine.asm (or set an org) first"
        ERR
        ENDIF
        ENDIF
        IFCONST machine_pstack
        IFCONST expandzp
        IF expandzp <= machine_pstack + 1 && expandzp + 8 > machine_pstack
        ECHO "expand_words: expandzp =", expandzp, "overlaps the zero page of sim65_machine.asm, $02 and $03"
        ERR
        ENDIF
        ENDIF
        ENDIF
        IFNCONST expandwords_inc_twice
expandwords_inc_twice SET 0
        ENDIF
        IFCONST expandwords_inc_end
        IF . >= expandwords_inc_end
expandwords_inc_twice SET expandwords_inc_twice + 1
        IF expandwords_inc_twice > 1
        IF expandwords_inc_by == 1
        ECHO "expand_words: included twice"
        ELSE
        ECHO "expand_words: expand_fast.asm defines expandwords too: include one of the two"
        ENDIF
        ERR
        ENDIF
        ENDIF
        ENDIF
; ---- end of guard ---------------------------------------------------------

expandsrc  = expandzp
expandend  = expandzp+2
expandword = expandzp+4
expanddst  = expandzp+6

; The output. dasm's IFCONST cannot tell a name never defined from one
; defined through a name that is not (expandput = putchar, without
; putchar): it is false for both. So where expandput has no value, this
; gives it 0, which stands for no routine, for the next pass; there the
; program's own definition, if any, takes it back to no value, and the
; IF below, which asks dasm for that next pass, then fails the assembly.
        IFCONST expandput
expandviaput = expandput != 0
        IF expandviaput
        ECHO "expand_words: output through expandput"
        ELSE
        ECHO "expand_words: output to memory at expanddst"
        ENDIF
        ELSE
expandviaput = 0
        IF expandput            ; no value: another pass, or the end
        ENDIF
expandput = 0
        ECHO "expand_words: expandput is defined through a name that is not"
        ENDIF

        SUBROUTINE
expandwords
        cld
        ldy #0                  ; Y is 0 between characters
.next   lda expandsrc+1         ; text over when expandsrc >= expandend
        cmp expandend+1
        bcc .more
        bne .done
        lda expandsrc
        cmp expandend
        bcs .done
.more   lda (expandsrc),y
        inc expandsrc
        bne .got
        inc expandsrc+1
.got
        IFCONST wordlengthtbl
        cmp #96
        bcs .code
        ENDIF
        IF expandviaput
        jsr expandput
        jmp .next
        ELSE
        sta (expanddst),y
        inc expanddst
        bne .next
        inc expanddst+1
        jmp .next
        ENDIF
.done   rts

        IFCONST wordlengthtbl
.code   sbc #96                 ; C = 1: A := k, the entry's number
        sta expandword          ; k, until the walk below has the address
        tax
        lda #<mostusedword0     ; A and Y := address of entry k: the start
        ldy #>mostusedword0     ; plus the lengths of entries k - 1 to 0
        cpx #0
        beq .found
        clc
.walk   adc wordlengthtbl-1,x
        bcc .walked
        iny
        clc
.walked dex
        bne .walk
.found  ldx expandword
        sta expandword
        sty expandword+1
        lda wordlengthtbl,x
        tax                     ; X := length of entry k, 2 to 31
        ldy #0
.char   lda (expandword),y
        IF expandviaput
        jsr expandput
        ELSE
        sta (expanddst),y
        ENDIF
        iny
        dex
        bne .char
        IF expandviaput
        ldy #0
        ELSE
        tya                     ; expanddst += length
        ldy #0
        clc
        adc expanddst
        sta expanddst
        bcc .next
        inc expanddst+1
        ENDIF
        jmp .next
        ENDIF

; ---- guard: where this include ended, and which file it was ---------------
expandwords_inc_end SET .
expandwords_inc_by SET 1
; ---- end of guard: a scope of their own for the includer's labels after it
        SUBROUTINE
