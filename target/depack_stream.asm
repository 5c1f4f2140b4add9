        SUBROUTINE
; Depacker for the packed stream (doc/packed_stream.md) that takes the
; stream byte by byte from a routine, so that a loader unpacks as it reads
; from disk or tape, and stops when the output reaches an end address.
;
; Before the include, define
;   streamzp    the first of 4 free zero-page bytes, for two pointers, low
;               byte first: streamdst, where the data go (left just past
;               them: at streamend), and streamend, the first address after
;               the output;
;   depackget   the routine that returns the next byte of the stream in A;
;               it must return with X and Y as they were;
; and, to send each byte to a routine instead of writing it to memory,
;   depackput   the routine that takes the next byte of the data in A; it
;               must return with X and Y as they were. streamdst then counts
;               the bytes, from whatever it was set to up to streamend.
; Set the pointers and call depackstream. It clears the decimal flag,
; changes A, X, Y and the flags, uses up to 5 bytes of stack besides its
; return address and what the two routines take, and touches no other memory
; than the output. The names differ from those of depack_fast.asm and
; depack_small.asm, so that a program may include this file and one of them.
;
; It stops as soon as streamdst reaches streamend, also in the middle of a
; run, and reads the stream no further than the output needs: the rest is
; left unread. A stream too short for the output, a truncated one, goes
; unnoticed: depackget must go on returning bytes, $FF say, as unsquashimg
; writes for the missing ones.

streamdst = streamzp
streamend = streamzp+2

depackstream
        cld
        ldy #0                  ; Y stays 0
        jsr .full
        bcs .done
.run    jsr depackget           ; the control byte c
        cmp #$80                ; C := repeat run
        and #$7F
        tax                     ; X := length - 1
        bcs .repeat
.literal jsr depackget          ; literal run: length bytes of the stream
        jsr .put
        bcs .done
        dex
        bpl .literal
        bmi .run                ; always
.repeat jsr depackget           ; repeat run: the value, length times
.copy   jsr .put
        bcs .done
        dex
        bpl .copy
        bmi .run                ; always
.done   rts

; Writes A at streamdst, or sends it to depackput, and steps streamdst; C
; := streamdst >= streamend. Keeps A.
.put
        IFCONST depackput
        pha
        jsr depackput
        pla
        ELSE
        sta (streamdst),y
        ENDIF
        inc streamdst
        bne .full
        inc streamdst+1
.full   pha
        lda streamdst
        cmp streamend
        lda streamdst+1
        sbc streamend+1
        pla
        rts
