; A small target program that uses the routines of target/, for the 6502
; simulator sim65:  make demo  assembles and runs it. It unpacks level1.pck
; (level1.pic packed by squashimg) with the fast depacker and prints the
; size and the 16-bit sum of the unpacked bytes, then prints the first
; messages of text.dict.asm (text.asm rewritten by wordsquash) through the
; word expander, one character at a time, as a text program would. It runs
; on the machine of target/sim65_machine.asm.

        include "sim65_machine.asm"     ; sim65's header, chrout, exit
depackzp = $F0                  ; 6 bytes for the depacker
expandzp = $F6                  ; 6 bytes for the expander, as it sends
                                ; its characters to expandput, below
picture = $A000                 ; where the picture is unpacked to

; Prints character A; the zero byte that ends a message as a line end.
; Keeps X and Y, as the expander needs, and the decimal flag clear.
putchar cmp #0
        bne putone
        lda #10
putone  jmp chrout
expandput = putchar

; What the routines depend on comes before them, and they before the code
; (target/README.md tells why): the text with its dictionary, for which
; the expander is assembled, then the routines.
        include "text.dict.asm"
        include "depack_fast.asm"
        include "expand_words.asm"

main    lda #<level1            ; unpack the picture
        sta depacksrc
        lda #>level1
        sta depacksrc+1
        lda #<level1end
        sta depackend
        lda #>level1end
        sta depackend+1
        lda #<picture
        sta depackdst
        lda #>picture
        sta depackdst+1
        jsr depack

        lda #<picture           ; sum its bytes, depackdst being its end
        sta depacksrc
        lda #>picture
        sta depacksrc+1
        ldy #0
        sty sum
        sty sum+1
sumnext lda depacksrc
        cmp depackdst
        lda depacksrc+1
        sbc depackdst+1
        bcs summed
        lda (depacksrc),y
        adc sum                 ; C = 0 here
        sta sum
        bcc sumstep
        inc sum+1
sumstep inc depacksrc
        bne sumnext
        inc depacksrc+1
        jmp sumnext
summed  ldx #said1-said         ; "level1.pck: $xxxx bytes, sum $xxxx"
        jsr say
        lda depackdst
        sec
        sbc #<picture
        tax
        lda depackdst+1
        sbc #>picture
        jsr sayhex
        ldx #said2-said
        jsr say
        ldx sum
        lda sum+1
        jsr sayhex
        lda #10
        jsr putchar

        lda #<msg0              ; expand and print the first messages
        sta expandsrc
        lda #>msg0
        sta expandsrc+1
        lda #<msg4
        sta expandend
        lda #>msg4
        sta expandend+1
        jsr expandwords
        lda #0
        jmp exit


; Prints the text at said + X, up to its zero byte.
say     lda said,x
        beq said0
        jsr putchar
        inx
        bne say
said0   rts

; Prints the word A (high) and X (low) as four hexadecimal digits.
sayhex  stx keepword
        jsr sayhex2
        lda keepword
sayhex2 pha                     ; the two digits of A
        lsr
        lsr
        lsr
        lsr
        jsr sayhex1
        pla
        and #$0F
sayhex1 tax                     ; the digit in A's low four bits
        lda hexdigits,x
        jmp putchar

said
said1   dc.b "level1.pck unpacked to $", 0
said2   dc.b " bytes, sum of the bytes $", 0
hexdigits dc.b "0123456789ABCDEF"
sum     dc.w 0
keepword dc.b 0

level1  incbin "level1.pck"
level1end
