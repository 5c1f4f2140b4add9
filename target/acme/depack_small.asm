; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/depack_small.asm and tools/asmforms/acme.frag: change those, not this file.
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

; ---- guard: mistakes that ACME would not name ---------------------------
; Stops the assembly (!error) where depackzp takes the machine's $02 or $03,
; and where depack is defined a second time, by this file again or by
; depack_fast.asm. ACME keeps its symbols from one pass to the next:
; depack_inc_at, where the first include of this entry starts, differs from
; where a second one starts. Code before the program's org ends in ACME's
; own "Program counter undefined".
        !ifdef machine_pstack {
        !ifdef depackzp {
        !if depackzp <= machine_pstack + 1 {
        !if depackzp + 6 > machine_pstack {
        !error "depack_small: depackzp = ", depackzp, " overlaps the zero page of sim65_machine.asm, $02 and $03"
        }
        }
        }
        }
        !ifdef depack_inc_at {
        !if depack_inc_at != * {
        !if depack_inc_by = 1 {
        !error "depack_small: included twice"
        } else {
        !error "depack_small: depack_fast.asm defines depack too: include one of the two"
        }
        }
        } else {
depack_inc_at = *
        }
; ---- end of guard ---------------------------------------------------------

depacksrc = depackzp
depackend = depackzp+2
depackdst = depackzp+4

        !zone depack_small
depack  cld
        ldy #0                  ; Y stays 0: (zp),y is plain indirection
.next   lda depacksrc           ; C := depacksrc >= depackend
        cmp depackend
        lda depacksrc+1
        sbc depackend+1
        bcs .done
        jsr .fetch              ; the control byte
        cmp #$80                ; C := repeat run; fetch and store keep it
        and #$7F
        tax                     ; X := length - 1, 0 to 127
        bcs .repeat
.literal jsr .fetch             ; literal run: copy length bytes
        jsr .store
        dex
        bpl .literal
        bmi .next               ; always
.repeat jsr .fetch              ; repeat run: the value, length times
.copy   jsr .store
        dex
        bpl .copy
        bmi .next               ; always
.done   rts

.fetch  lda (depacksrc),y       ; A := byte at depacksrc, step depacksrc
        inc depacksrc
        bne .fetched
        inc depacksrc+1
.fetched rts

.store  sta (depackdst),y       ; byte at depackdst := A, step depackdst
        inc depackdst
        bne .stored
        inc depackdst+1
.stored rts

; ---- guard: which file this include was ---------------------------------
        !set depack_inc_by = 1
; ---- end of guard: a scope of their own for the includer's labels after it
        !zone
