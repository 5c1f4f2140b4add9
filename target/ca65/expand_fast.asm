; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/expand_fast.asm and tools/asmforms/ca65.frag: change those, not this file.
        .scope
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
; A byte below 96 goes through the loop at .plain, which steps Y alone and
; has no count of its own: each pointer stands Y bytes below its next byte,
; with Y such that it turns to 0 where the text reaches the end of a page.
; So each page of the text is read through a pointer to its start, and no
; read crosses a page. On the last page, up to expandend, the pointers stand
; lower still, so that Y turns to 0 at expandend. A text from $1234 up to
; $1456 is read
;   from expandsrc = $1200 with Y = $34 up to $12FF, where Y turns to 0;
;   from expandsrc = $1300 with Y = 0 up to $13FF;
;   from expandsrc = $1356 with Y = $AA up to $1455, the last page.
; Only a word code and the turn of a page move the pointers. The low byte of
; expandend waits on the stack until the last page, and in its place .code
; keeps Y while it writes a word. Its size, cycles and stack use are in
; target/README.md.

; ---- guard: mistakes that ca65 would not name --------------------------
; Stops the assembly (.error) where expandzp takes the machine's $02 or $03, and
; where expandwords is defined a second time, by this file again or by expand_words.asm.
; A routine before the machine puts code before it, which the machine's own
; guard stops.
        .ifdef ::machine_pstack
        .ifdef ::expandzp
        .if ::expandzp <= ::machine_pstack + 1 .and ::expandzp + 8 > ::machine_pstack
        .error .sprintf("expand_fast: expandzp = $%X overlaps the zero page of sim65_machine.asm, $02 and $03", ::expandzp)
        .endif
        .endif
        .endif
        .ifdef ::expandwords_inc_by
        .if ::expandwords_inc_by = 2
        .error "expand_fast: included twice"
        .else
        .error "expand_fast: expand_words.asm defines expandwords too: include one of the two"
        .endif
        .endif
; ---- end of guard ---------------------------------------------------------

::expandsrc = expandzp
::expandend = expandzp+2
::expandword = expandzp+4
::expanddst = expandzp+6

; The output: through expandput where the program defines it, else to memory.
; ca65 resolves a name at the end of the assembly: a expandput defined
; through a name that is not ends it with "Symbol '...' is undefined".
        .ifdef expandput
::expandviaput = 1
        .out "expand_fast: output through expandput"
        .else
::expandviaput = 0
        .out "expand_fast: output to memory at expanddst"
        .endif

        .ifdef ::wordlengthtbl
        .ifndef ::expandentries
::expandentries = 160
        .endif
::expandlo = expandtable
::expandhi = expandtable + expandentries

::expandinit:
        cld
        lda #<mostusedword0     ; A and Y: the address of entry X
        ldy #>mostusedword0
        ldx #0
entry:  cmp #<wordlengthtbl     ; the entries end where the lengths begin
        pha
        tya
        sbc #>wordlengthtbl
        pla
        bcs built
        sta expandlo,x
        pha
        tya
        sta expandhi,x
        pla
        clc
        adc wordlengthtbl,x
        bcc same
        iny
same:   inx
        cpx #expandentries
        bne entry
built:  rts
        .else
::expandinit:                   ; no dictionary: nothing to build
        cld
        rts
        .endif

::expandwords:
        cld
        lda expandend           ; its low byte waits on the stack for the
        pha                     ; last page: .code keeps Y in its place
        ldy expandsrc           ; Y := the low byte of expandsrc, and
        lda #0                  ; expandsrc the start of its page: Y turns
        sta expandsrc           ; to 0 where a page of the text ends
        .if !::expandviaput
        sty expandend           ; expanddst -= Y, so that expanddst + Y is
        sec                     ; where the next character goes
        lda expanddst
        sbc expandend
        sta expanddst
        bcs page
        dec expanddst+1
        .endif
page:   lda expandsrc+1         ; the page of expandend: its last bytes
        cmp expandend+1
        beq last
plain:  lda (expandsrc),y
        .ifdef ::wordlengthtbl
        cmp #96
        bcs code
        .endif
        .if ::expandviaput
        jsr expandput
        .else
        sta (expanddst),y
        .endif
        iny
        bne plain
turn:   inc expandsrc+1         ; Y turned to 0: both pointers a page on
        .if !::expandviaput
        inc expanddst+1
        .endif
        jmp page

; The page of expandend, from expandsrc + Y up to expandend, takes the
; pointers 256 - L lower, L = the low byte of expandend, and Y that much
; higher: so Y turns to 0 at expandend, and expandsrc is then expandend.
last:   lda expandsrc           ; not 0: that page is done
        bne done
        pla                     ; L; 0: the text ended with a page
        beq done
        sta expandsrc           ; expandsrc := expandend - 256
        dec expandsrc+1
        .if !::expandviaput
        clc                     ; expanddst += L - 256
        adc expanddst
        sta expanddst
        bcs ldst
        dec expanddst+1
ldst:
        .endif
        tya                     ; Y := Y - L; 0: no bytes left
        sec
        sbc expandsrc
        tay
        bne plain
        beq turn
done:   sta expandend           ; A = L
        rts

        .ifdef ::wordlengthtbl
code:   sbc #96                 ; C = 1: A := k, the entry's number
        tax
        sty expandend           ; Y, while the word is written
        .if ::expandviaput
        lda expandlo,x
        sta expandword
        lda expandhi,x
        sta expandword+1
        lda wordlengthtbl,x
        tax                     ; X := length of entry k, 2 to 31
        ldy #0
char:   lda (expandword),y      ; upwards, in the order of the text
        jsr expandput
        iny
        dex
        bne char
        .else
        tya                     ; expanddst += Y: where the word goes
        clc
        adc expanddst
        sta expanddst
        bcc cdst
        inc expanddst+1
cdst:   lda expandlo,x
        sta expandword
        lda expandhi,x
        sta expandword+1
        ldy wordlengthtbl,x
        dey
char:   lda (expandword),y      ; downwards: Y from length - 1 to 0
        sta (expanddst),y
        dey
        bpl char
        lda wordlengthtbl,x     ; expanddst += length - (Y + 1), as the
        clc                     ; loop adds Y + 1 again; mostly below 0:
        sbc expandend           ; then A - 256, and C = 0
        bcs ahead
behind: adc expanddst           ; expanddst += A - 256
        sta expanddst
        bcs next
        dec expanddst+1
        .endif
next:   ldy expandend
        iny
        bne plain
        beq turn
        .if !::expandviaput
ahead:  inc expanddst+1         ; 0 up, where the code stood within the
        clc                     ; first length bytes of a page: 256 more
        bcc behind              ; always
        .endif
        .endif

; ---- guard: which file this include was ---------------------------------
::expandwords_inc_by .set 2
; ---- end of guard: a scope of their own for the includer's labels after it
        .endscope
