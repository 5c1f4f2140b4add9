; Fast depacker for the packed stream (doc/packed_stream.md), with the
; interface of target/depack_small.asm, so that a program includes either.
; No self-modifying code: it runs from ROM as well.
;
; Before the include, define depackzp: the first of 6 free zero-page bytes.
; They hold three pointers, low byte first:
;   depacksrc  start of the packed stream; left at its end
;   depackend  first address after the stream
;   depackdst  where the data go; left just past them
; Set them and call depack. It changes A, X, Y and the flags, uses 1 byte
; of stack besides its return address, and touches no other memory than
; the stream and the output.
;
; A truncated stream, whose last run needs bytes past depackend, gets them
; from the memory after it: the routine reads at most that one cut run past
; the end, then stops. depackend must not exceed $FF7F, so that the pointer
; cannot wrap around past $FFFF.
;
; Memory layouts:
; - the output lies after the stream, or anywhere else that does not
;   overlap it;
; - in place: the stream lies at the end of the output area, its last byte
;   at or past the last byte of the output. Literal runs are copied upwards
;   and every run is read before it is written, so the data come out right
;   as long as the output never overtakes the stream: before each control
;   byte, and at the end, depackdst <= depacksrc. doc/packed_stream.md tells
;   how far past the output the stream must end for that.
;
; A literal run counts Y up to 0 over both pointers moved back by
; 256 - length, a repeat run counts Y down to 0, so a byte of a literal run
; costs 16 cycles (17 where the read crosses a page), one of a repeat run 11,
; and each run 60 to 70 cycles more.

depacksrc = depackzp
depackend = depackzp+2
depackdst = depackzp+4

        SUBROUTINE
.literal                        ; A = control c < $80, C = 0: c + 1 bytes
        tax
        adc #2                  ; depacksrc += c + 2 - 256: the payload
        adc depacksrc           ; starts at depacksrc + Y
        sta depacksrc
        bcs .src
        dec depacksrc+1
.src    txa
        sec                     ; depackdst += c + 1 - 256
        adc depackdst
        sta depackdst
        bcs .dst
        dec depackdst+1
.dst    txa
        eor #$FF                ; Y := 255 - c, up to 0: c + 1 bytes
        tay
.lcopy  lda (depacksrc),y
        sta (depackdst),y
        iny
        bne .lcopy
        inc depacksrc+1         ; both pointers just past the run
        inc depackdst+1

depack                          ; entry
.next   lda depacksrc+1         ; stream over when depacksrc >= depackend
        cmp depackend+1
        bcc .run
        bne .done
        lda depacksrc
        cmp depackend
        bcs .done
.run    ldy #0                  ; C = 0 on both ways here
        lda (depacksrc),y       ; the control byte
        bpl .literal
        and #$7F                ; repeat run: (c AND $7F) + 1 copies
        pha
        iny
        lda (depacksrc),y       ; the value
        tax
        pla
        pha
        tay                     ; Y := length - 1, down to 0
        txa
.rcopy  sta (depackdst),y
        dey
        bpl .rcopy
        pla
        sec                     ; depackdst += length
        adc depackdst
        sta depackdst
        bcc .rdst
        inc depackdst+1
        clc
.rdst   lda depacksrc           ; depacksrc += 2
        adc #2
        sta depacksrc
        bcc .next
        inc depacksrc+1
        bcs .next               ; always
.done   rts
        SUBROUTINE
