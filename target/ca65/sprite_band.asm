; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/sprite_band.asm and tools/asmforms/ca65.frag: change those, not this file.
        .scope
; Copies one sprite's bytes from a band file of spriteslice back into a
; 64-byte sprite block: bytes 18 to 47 from the band planes and byte 63 from
; the trailer plane, which hold byte k of every plane for sprite k. The
; block's other bytes stay as they were.
;
; Before the include, define bandzp: the first of 7 free zero-page bytes:
;   bandfile   (2 bytes) the band file's first byte
;   bandcount  (1 byte) N, the sprites in the band file: 1 to 255, or 0 for
;              256
;   bandblock  (2 bytes) the sprite block to write
;   bandread   (2 bytes) used while it runs
; Set them and call spriteband with A = k, the sprite's number, below N. It
; clears the decimal flag, changes A, X, Y, the flags and bandread, and
; touches no other memory than the 31 bytes of the block and the stack.
; bandfile, bandcount and bandblock stay as they were, so that a program
; sets bandblock and calls again for the next sprite. Its size, cycles and
; stack use are in target/README.md.

; ---- guard: mistakes that ca65 would not name --------------------------
; Stops the assembly (.error) where bandzp takes the machine's $02 or $03, and
; where this file is included a second time.
; A routine before the machine puts code before it, which the machine's own
; guard stops.
        .ifdef ::machine_pstack
        .ifdef ::bandzp
        .if ::bandzp <= ::machine_pstack + 1 .and ::bandzp + 7 > ::machine_pstack
        .error .sprintf("sprite_band: bandzp = $%X overlaps the zero page of sim65_machine.asm, $02 and $03", ::bandzp)
        .endif
        .endif
        .endif
        .ifdef ::spriteband_inc_by
        .error "sprite_band: included twice"
        .endif
; ---- end of guard ---------------------------------------------------------

::bandfile = bandzp
::bandcount = bandzp+2
::bandblock = bandzp+3
::bandread = bandzp+5

::spriteband:
        cld
        clc                     ; bandread := bandfile + k: byte k of
        adc bandfile            ; band plane 0
        sta bandread
        lda bandfile+1
        adc #0
        sta bandread+1
        ldx #0                  ; X stays 0: (bandread,x) reads bandread
        ldy #18                 ; Y: the byte of the block, 18 to 47, 63
plane:  lda (bandread,x)
        sta (bandblock),y
        lda bandcount           ; bandread += N: the next plane
        bne add
        inc bandread+1          ; N = 256: a page
        bne next                ; always
add:    clc
        adc bandread
        sta bandread
        bcc next
        inc bandread+1
next:   iny
        cpy #48                 ; after byte 47 the trailer byte, 63
        bne last
        ldy #63
last:   cpy #64
        bne plane
        rts

; ---- guard: which file this include was ---------------------------------
::spriteband_inc_by .set 1
; ---- end of guard: a scope of their own for the includer's labels after it
        .endscope
