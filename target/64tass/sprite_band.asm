; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/sprite_band.asm and tools/asmforms/64tass.frag: change those, not this file.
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

bandfile  = bandzp
bandcount = bandzp+2
bandblock = bandzp+3
bandread  = bandzp+5

spriteband
        cld
        clc                     ; bandread := bandfile + k: byte k of
        adc bandfile            ; band plane 0
        sta bandread
        lda bandfile+1
        adc #0
        sta bandread+1
        ldx #0                  ; X stays 0: (bandread,x) reads bandread
        ldy #18                 ; Y: the byte of the block, 18 to 47, 63
_plane  lda (bandread,x)
        sta (bandblock),y
        lda bandcount           ; bandread += N: the next plane
        bne _add
        inc bandread+1          ; N = 256: a page
        bne _next               ; always
_add    clc
        adc bandread
        sta bandread
        bcc _next
        inc bandread+1
_next   iny
        cpy #48                 ; after byte 47 the trailer byte, 63
        bne _last
        ldy #63
_last   cpy #64
        bne _plane
        rts
