; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/depack_small.asm and tools/asmforms/64tass.frag: change those, not this file.
; Small depacker for the packed stream (doc/packed_stream.md).
; target/depack_fast.asm has the same interface and is about three times as
; fast; a program includes one or the other. Their sizes, cycles and stack
; use are in target/README.md.
;
; Before the include, define depackzp: the first of 6 free zero-page bytes.
; They hold three pointers, low byte first:
;   depacksrc  start of the packed stream; left at its end
;   depackend  first address after the stream
;   depackdst  where the data go; left just past them
; Set them and call depack. It clears the decimal flag, changes A, X, Y
; and the flags, and touches no other memory than the stream, the output
; and the stack.
;
; The stream is over once depacksrc has reached depackend. A truncated
; stream, whose last run needs bytes past depackend, gets them from the
; memory after it: the routine reads at most that one cut run past the end
; and then stops, as depacksrc has passed depackend. depackend must not
; exceed $FF7F, so that the pointer cannot wrap around past $FFFF.
;
; Memory layouts: the output lies after the stream, or anywhere else that
; does not overlap it; or in place, the stream at the end of the output area,
; as long as the output never overtakes the stream: before each control
; byte, and at the end, depackdst <= depacksrc. Each run is read before it
; is written, literal runs byte by byte upwards. doc/packed_stream.md tells
; how far past the output the stream must end for that.

; ---- guard: mistakes that 64tass would not name -------------------------
; Stops the assembly (.cerror) where this file comes before the program's
; org (before sim65_machine.asm, say: 64tass starts at 0), where depackzp takes
; the machine's $02 or $03, which the machine gives in machine_zp, and where
; depack is defined a second time, by this file again or by
; depack_fast.asm. Variables (:?=, :=) start afresh on
; each pass, so depack_inc_count counts the includes of this entry in one.
        .cerror * == 0, "depack_small: included before the program's org: include sim65_machine.asm (or set an org) first"
machine_zp :?= -1
        .cerror machine_zp >= 0 && depackzp <= machine_zp + 1 && depackzp + 6 > machine_zp, "depack_small: depackzp = $", format("%X", depackzp), " overlaps the zero page of sim65_machine.asm, $02 and $03"
depack_inc_count :?= 0
depack_inc_count += 1
depack_inc_by :?= 1
        .cerror depack_inc_count > 1 && depack_inc_by == 1, "depack_small: included twice"
        .cerror depack_inc_count > 1 && depack_inc_by != 1, "depack_small: depack_fast.asm defines depack too: include one of the two"
; ---- end of guard ---------------------------------------------------------

depacksrc = depackzp
depackend = depackzp+2
depackdst = depackzp+4

depack  cld
        ldy #0                  ; Y stays 0: (zp),y is plain indirection
_next   lda depacksrc           ; C := depacksrc >= depackend
        cmp depackend
        lda depacksrc+1
        sbc depackend+1
        bcs _done
        jsr _fetch              ; the control byte
        cmp #$80                ; C := repeat run; fetch and store keep it
        and #$7F
        tax                     ; X := length - 1, 0 to 127
        bcs _repeat
_literal jsr _fetch             ; literal run: copy length bytes
        jsr _store
        dex
        bpl _literal
        bmi _next               ; always
_repeat jsr _fetch              ; repeat run: the value, length times
_copy   jsr _store
        dex
        bpl _copy
        bmi _next               ; always
_done   rts

_fetch  lda (depacksrc),y       ; A := byte at depacksrc, step depacksrc
        inc depacksrc
        bne _fetched
        inc depacksrc+1
_fetched rts

_store  sta (depackdst),y       ; byte at depackdst := A, step depackdst
        inc depackdst
        bne _stored
        inc depackdst+1
_stored rts

; ---- guard: which file this include was ---------------------------------
depack_inc_by := 1
; ---- end of guard: a scope of their own for the includer's labels after it
