; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/expand_fast.asm and tools/asmforms/64tass.frag: change those, not this file.
; Fast expander of the word codes of a text that wordsquash rewrote, with
; the interface of target/expand_words.asm and a table of the entries'
; addresses besides: copies the bytes from expandsrc up to expandend, and
; in place of every byte from 96 up, a word code, writes the text of
; dictionary entry byte - 96. Without a dictionary (no wordlengthtbl) every
; byte is copied as it is. The range must hold text only: an instruction or
; a number from 96 up in it reads as a word code too.
;
; Before the include, define expandzp: the first of 8 free zero-page bytes
; (6 with expandput), and expandtable: the first of 2 bytes of RAM for each
; entry of the dictionary, 320 for a full one of 160 entries. Define
; expandentries too, to the dictionary's number of entries (the bytes of
; wordlengthtbl), to give less than 320 bytes: the entries' low address
; bytes go to expandtable, their high bytes to expandtable + expandentries.
; The zero-page bytes hold pointers, low byte first:
;   expandsrc   start of the text; left at its end
;   expandend   first address after the text; changed while it runs, and
;               left as it was
;   expandword  used while a word is written
;   expanddst   where the expanded text goes; left just past it
; Define expandput as well to send each character to that routine instead
; of writing it to memory (expanddst is then not used): it is called with
; the character in A, and must return with X and Y as they were and the
; decimal flag clear. On the last pass dasm prints which output the routine
; assembled: through expandput, or to memory.
;
; Call expandinit once, to build the table: it walks wordlengthtbl from
; mostusedword0, as wordsquash lays the entries out, and stops at
; wordlengthtbl, which follows the last entry. Then set the pointers and
; call expandwords, as often as needed. Both clear the decimal flag and
; change A, X, Y and the flags.
;
; A byte below 96 goes through the loop at .plain with a count in X and the
; same Y for the text and the output, so that only a word code or the turn
; of a page moves the pointers. Its size, cycles and stack use are in
; target/README.md.

expandsrc  = expandzp
expandend  = expandzp+2
expandword = expandzp+4
expanddst  = expandzp+6

; The output: through expandput where the program defines it, else to memory.
; 64tass cannot ask whether a name is defined: a weak expandput of 0, which the
; program's own definition overrides, stands for none. One defined through a
; name that is not ends the assembly with "not defined symbol '...'".
        .weak
expandput = 0                   ; none, unless the program defines it
        .endweak
expandviaput = expandput != 0
        .if expandviaput
        .warn "expand_fast: output through expandput"
        .else
        .warn "expand_fast: output to memory at expanddst"
        .endif

        .weak
wordlengthtbl = 0               ; none, unless the program defines it
        .endweak
        .if wordlengthtbl != 0
        .weak
expandentries = 160             ; a full dictionary, unless the program says
        .endweak
expandlo = expandtable
expandhi = expandtable + expandentries

expandinit
        cld
        lda #<mostusedword0     ; A and Y: the address of entry X
        ldy #>mostusedword0
        ldx #0
_entry  cmp #<wordlengthtbl     ; the entries end where the lengths begin
        pha
        tya
        sbc #>wordlengthtbl
        pla
        bcs _built
        sta expandlo,x
        pha
        tya
        sta expandhi,x
        pla
        clc
        adc wordlengthtbl,x
        bcc _same
        iny
_same   inx
        cpx #expandentries
        bne _entry
_built  rts
        .else
expandinit                      ; no dictionary: nothing to build
        cld
        rts
        .endif

expandwords
        cld
        ldy #0
        sec                     ; X and expandend+1: expandend - expandsrc,
        lda expandend           ; the bytes to read, as the count that the
        sbc expandsrc           ; loop below takes: X bytes and then 256
        tax                     ; for each page in expandend+1, or 256 for
        lda expandend+1         ; each page when X = 0
        sbc expandsrc+1
        sta expandend+1
        cpx #0
        beq _pages
        inc expandend+1
_pages  lda expandend+1
        beq _done
_plain  lda (expandsrc),y
        .if wordlengthtbl != 0
        cmp #96
        bcs _code
        .endif
        .if expandviaput
        jsr expandput
        .else
        sta (expanddst),y
        .endif
        iny
        beq _turn
_count  dex
        bne _plain
        dec expandend+1
        bne _plain
_done   tya                     ; the pointers past what Y covered
        .if !expandviaput
        clc
        adc expanddst
        sta expanddst
        bcc _dst
        inc expanddst+1
_dst    tya
        .endif
        clc
        adc expandsrc
        sta expandsrc
        sta expandend
        bcc _src
        inc expandsrc+1
_src    lda expandsrc+1
        sta expandend+1
        rts

_turn   inc expandsrc+1         ; Y turned to 0: both pointers a page on
        .if !expandviaput
        inc expanddst+1
        .endif
        jmp _count

        .if wordlengthtbl != 0
_code   sbc #96                 ; C = 1: A := k, the entry's number
        stx expandend           ; the count, while X holds k
        tax
        .if !expandviaput
        tya                     ; expanddst += Y, the bytes before the code
        clc
        adc expanddst
        sta expanddst
        bcc _cdst
        inc expanddst+1
_cdst
        .endif
        tya                     ; expandsrc += Y + 1, past the code
        sec
        adc expandsrc
        sta expandsrc
        bcc _csrc
        inc expandsrc+1
_csrc   lda expandlo,x
        sta expandword
        lda expandhi,x
        sta expandword+1
        .if expandviaput
        lda wordlengthtbl,x
        tax                     ; X := length of entry k, 2 to 31
        ldy #0
_char   lda (expandword),y      ; upwards, in the order of the text
        jsr expandput
        iny
        dex
        bne _char
        .else
        ldy wordlengthtbl,x
        dey
_char   lda (expandword),y      ; downwards: Y from length - 1 to 0
        sta (expanddst),y
        dey
        bpl _char
        lda wordlengthtbl,x     ; expanddst += length
        clc
        adc expanddst
        sta expanddst
        bcc _wdst
        inc expanddst+1
_wdst
        .endif
        ldy #0
        ldx expandend
        jmp _count
        .endif
