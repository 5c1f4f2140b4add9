; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/depack_stream.asm and tools/asmforms/64tass.frag: change those, not this file.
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
;               must return with X and Y as they were. streamdst then
;               counts the bytes, from whatever it was set to up to
;               streamend.
; This routine adds nothing, so the callbacks may return with the decimal
; flag set or clear. Set the pointers and call depackstream. It clears the
; decimal flag (and returns with it as the last callback left it),
; changes A, X, Y and the flags, and touches no other memory than the output
; and the stack. The names differ from those of depack_fast.asm and
; depack_small.asm, so that a program may include this file and one of them.
; Its size, cycles and stack use are in target/README.md. On the last pass
; dasm prints which output it assembled: through depackput, or to memory.
;
; It writes (streamend - streamdst) AND $FFFF bytes: it stops as soon as
; streamdst, stepped after each byte and wrapping from $FFFF to 0, equals
; streamend, also in the middle of a run. So streamend = 0 ends an output at
; $FFFF, and streamdst = streamend writes nothing. It reads the stream no
; further than the output needs: the rest is left unread. A stream too short
; for the output, a truncated one, goes unnoticed: depackget must go on
; returning bytes, $FF say, as unsquashimg writes for the missing ones.

; ---- guard: mistakes that 64tass would not name -------------------------
; Stops the assembly (.cerror) where this file comes before the program's
; org (before sim65_machine.asm, say: 64tass starts at 0), where streamzp takes
; the machine's $02 or $03, which the machine gives in machine_zp, and where
; this file is included a second time. Variables (:?=, :=) start afresh on
; each pass, so depackstream_inc_count counts the includes of this entry in one.
        .cerror * == 0, "depack_stream: included before the program's org: include sim65_machine.asm (or set an org) first"
machine_zp :?= -1
        .cerror machine_zp >= 0 && streamzp <= machine_zp + 1 && streamzp + 4 > machine_zp, "depack_stream: streamzp = $", format("%X", streamzp), " overlaps the zero page of sim65_machine.asm, $02 and $03"
depackstream_inc_count :?= 0
depackstream_inc_count += 1
depackstream_inc_by :?= {id}
        .cerror depackstream_inc_count > 1, "depack_stream: included twice"
; ---- end of guard ---------------------------------------------------------

streamdst = streamzp
streamend = streamzp+2

; The stream's routine: depackget, defined and not 0. 64tass cannot ask
; whether a name is defined: a weak depackget of 0, which the program's own
; definition overrides, stands for none. One defined through a name that
; is not ends the assembly with "not defined symbol '...'".
        .weak
depackget = 0
        .endweak
        .cerror depackget == 0, "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"

; The output: through depackput where the program defines it, else to memory.
; 64tass cannot ask whether a name is defined: a weak depackput of 0, which the
; program's own definition overrides, stands for none. One defined through a
; name that is not ends the assembly with "not defined symbol '...'".
        .weak
depackput = 0                   ; none, unless the program defines it
        .endweak
streamviaput = depackput != 0
        .if streamviaput
        .warn "depack_stream: output through depackput"
        .else
        .warn "depack_stream: output to memory at streamdst"
        .endif

depackstream
        cld
        ldy #0                  ; Y stays 0
        jsr _more
        bcc _done
_run    jsr depackget           ; the control byte c
        cmp #$80                ; C := repeat run
        and #$7F
        tax                     ; X := length - 1
        bcs _repeat
_literal jsr depackget          ; literal run: length bytes of the stream
        jsr _put
        bcc _done
        dex
        bpl _literal
        bmi _run                ; always
_repeat jsr depackget           ; repeat run: the value, length times
_copy   jsr _put
        bcc _done
        dex
        bpl _copy
        bmi _run                ; always
_done   rts

; Writes A at streamdst, or sends it to depackput, and steps streamdst; C
; := streamdst differs from streamend. Keeps A.
_put
        .if streamviaput
        pha
        jsr depackput
        pla
        .else
        sta (streamdst),y
        .endif
        inc streamdst
        bne _more
        inc streamdst+1
_more   pha
        lda streamdst+1
        eor streamend+1
        bne _differ             ; A <> 0
        lda streamdst
        eor streamend           ; A = 0 where they are equal
_differ cmp #1                  ; C := A <> 0
        pla
        rts

; ---- guard: which file this include was ---------------------------------
depackstream_inc_by := 1
; ---- end of guard: a scope of their own for the includer's labels after it
