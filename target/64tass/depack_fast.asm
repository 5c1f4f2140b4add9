; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/depack_fast.asm and tools/asmforms/64tass.frag: change those, not this file.
; Fast depacker for the packed stream (doc/packed_stream.md), with the
; interface of target/depack_small.asm, so that a program includes either.
; No self-modifying code: it runs from ROM as well.
;
; Before the include, define depackzp: the first of 6 free zero-page bytes.
; They hold three pointers, low byte first:
;   depacksrc  start of the packed stream; left at its end
;   depackend  first address after the stream
;   depackdst  where the data go; left just past them
; Set them and call depack. It clears the decimal flag, changes A, X, Y and
; the flags, and touches no other memory than the stream, the output and
; the stack. It reads a byte it pushed through TSX and an absolute address
; in page 1, which a stack wrapped around past $0100 would miss: the lowest
; S it takes at the JSR is in target/README.md, with its size and cycles.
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
; The copy loops are unrolled, 8 bytes a pass for a literal run and 16 for
; a repeat run, and entered in their middle for the first pass by an RTS to
; an address from a table. A literal run's bytes are read and written with
; the same Y, from 0 up, X counting the passes: depacksrc steps past the
; control byte first. A repeat run is written from Y = length - 1 down to 0,
; so that its loop ends on Y alone.

; ---- guard: mistakes that 64tass would not name -------------------------
; Stops the assembly (.cerror) where this file comes before the program's
; org (before sim65_machine.asm, say: 64tass starts at 0), where depackzp takes
; the machine's $02 or $03, which the machine gives in machine_zp, and where
; depack is defined a second time, by this file again or by
; depack_small.asm. Variables (:?=, :=) start afresh on
; each pass, so depack_inc_count counts the includes of this entry in one.
        .cerror * == 0, "depack_fast: included before the program's org: include sim65_machine.asm (or set an org) first"
machine_zp :?= -1
        .cerror machine_zp >= 0 && depackzp <= machine_zp + 1 && depackzp + 6 > machine_zp, "depack_fast: depackzp = $", format("%X", depackzp), " overlaps the zero page of sim65_machine.asm, $02 and $03"
depack_inc_count :?= 0
depack_inc_count += 1
depack_inc_by :?= 2
        .cerror depack_inc_count > 1 && depack_inc_by == 2, "depack_fast: included twice"
        .cerror depack_inc_count > 1 && depack_inc_by != 2, "depack_fast: depack_small.asm defines depack too: include one of the two"
; ---- end of guard ---------------------------------------------------------

depacksrc = depackzp
depackend = depackzp+2
depackdst = depackzp+4

depack_fast                     ; the scope of the local labels below
_rep
        .rept 16
        sta (depackdst),y
        dey
        .endrept
        bpl _rep
        pla                     ; the length - 1, from .repeat
        sec                     ; depackdst += length
        adc depackdst
        sta depackdst
        bcc _rsrc
        inc depackdst+1
        clc
_rsrc   lda depacksrc           ; depacksrc += 2
        adc #2
        sta depacksrc
        bcc _next
        inc depacksrc+1
depack = *
        cld                     ; the entry
_next   lda depacksrc+1         ; stream over when depacksrc >= depackend
        cmp depackend+1
        bcc _run
        bne _done
        lda depacksrc
        cmp depackend
        bcc _run
_done   rts

_run    ldy #0
        lda (depacksrc),y       ; the control byte c
        bmi _repeat
        inc depacksrc           ; literal run: c + 1 bytes after c
        bne _lsrc
        inc depacksrc+1
_lsrc   tax
        and #7
        tay
        lda _lithi,y            ; the first pass copies (c AND 7) + 1 bytes
        pha
        lda _litlo,y
        pha
        txa
        lsr
        lsr
        lsr
        tax                     ; X := the passes after the first
        ldy #0
        rts
_lit
        .rept 8
        lda (depacksrc),y
        sta (depackdst),y
        iny
        .endrept
        dex
        bpl _lit
        tya                     ; depacksrc += Y, the run's length
        clc
        adc depacksrc
        sta depacksrc
        bcc _ldst
        inc depacksrc+1
        clc
_ldst   tya                     ; depackdst += Y
        adc depackdst
        sta depackdst
        bcc _next
        inc depackdst+1
        bne _next               ; always

_repeat and #$7F                ; repeat run: length - 1 = c AND $7F
        pha                     ; kept for Y and for the end of the run
        and #15
        tay
        lda _rephi,y            ; the first pass writes (c AND 15) + 1
        pha
        lda _replo,y
        pha
        ldy #1
        lda (depacksrc),y       ; the value
        tsx
        ldy $0103,x             ; Y := length - 1, from under the address
        rts                     ; written from Y down to 0

; Where the first pass of a run of c starts, less 1 for the RTS: slot
; 7 - (c AND 7) of the literal loop (5 bytes a slot), 15 - (c AND 15) of
; the repeat loop (3 bytes a slot), whose passes end where Y AND 15 = 0.
_litlo
        .for _i := 0, _i < 8, _i += 1
        .byte <(_lit + 5 * (7 - _i) - 1)
        .endfor
_lithi
        .for _i := 0, _i < 8, _i += 1
        .byte >(_lit + 5 * (7 - _i) - 1)
        .endfor
_replo
        .for _i := 0, _i < 16, _i += 1
        .byte <(_rep + 3 * (15 - _i) - 1)
        .endfor
_rephi
        .for _i := 0, _i < 16, _i += 1
        .byte >(_rep + 3 * (15 - _i) - 1)
        .endfor

; ---- guard: which file this include was ---------------------------------
depack_inc_by := 2
; ---- end of guard: a scope of their own for the includer's labels after it
