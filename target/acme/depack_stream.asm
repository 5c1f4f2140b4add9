; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/depack_stream.asm and tools/asmforms/acme.frag: change those, not this file.
        !zone depack_stream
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

; ---- guard: mistakes that ACME would not name ---------------------------
; Stops the assembly (!error) where streamzp takes the machine's $02 or $03,
; and where this file is included a second time. ACME keeps its symbols from one pass to the next:
; depackstream_inc_at, where the first include of this entry starts, differs from
; where a second one starts. Code before the program's org ends in ACME's
; own "Program counter undefined".
        !ifdef machine_pstack {
        !ifdef streamzp {
        !if streamzp <= machine_pstack + 1 {
        !if streamzp + 4 > machine_pstack {
        !error "depack_stream: streamzp = ", streamzp, " overlaps the zero page of sim65_machine.asm, $02 and $03"
        }
        }
        }
        }
        !ifdef depackstream_inc_at {
        !if depackstream_inc_at != * {
        !error "depack_stream: included twice"
        }
        } else {
depackstream_inc_at = *
        }
; ---- end of guard ---------------------------------------------------------

streamdst = streamzp
streamend = streamzp+2

; The stream's routine: depackget, defined on ACME's first pass and not 0.
; One defined through a name that is not defined there stops the assembly
; too, besides ACME's own "Value not defined".
        !ifndef depackget {
        !error "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        } else {
        !if depackget = 0 {
        !error "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        }
        }

; The output: through depackput where the program defines it on ACME's first
; pass, else to memory. The variant must not change between passes, as a
; label may not move: a depackput defined through a name that ACME learns
; only later stops the assembly on the next pass, one through a name never
; defined with ACME's own "Value not defined".
        !ifndef streamviaput {  ; the first pass
        !ifdef depackput {
        !warn "depack_stream: output through depackput"
        } else {
        !warn "depack_stream: output to memory at streamdst"
        }
        }
        !ifdef depackput {
        !ifdef streamviaput {
        !if streamviaput = 0 {
        !error "depack_stream: depackput is defined through a name that is not defined before the include"
        }
        }
        !set streamviaput = 1
        } else {
        !set streamviaput = 0
        }

depackstream
        cld
        ldy #0                  ; Y stays 0
        jsr .more
        bcc .done
.run    jsr depackget           ; the control byte c
        cmp #$80                ; C := repeat run
        and #$7F
        tax                     ; X := length - 1
        bcs .repeat
.literal jsr depackget          ; literal run: length bytes of the stream
        jsr .put
        bcc .done
        dex
        bpl .literal
        bmi .run                ; always
.repeat jsr depackget           ; repeat run: the value, length times
.copy   jsr .put
        bcc .done
        dex
        bpl .copy
        bmi .run                ; always
.done   rts

; Writes A at streamdst, or sends it to depackput, and steps streamdst; C
; := streamdst differs from streamend. Keeps A.
.put
        !if streamviaput {
        pha
        jsr depackput
        pla
        } else {
        sta (streamdst),y
        }
        inc streamdst
        bne .more
        inc streamdst+1
.more   pha
        lda streamdst+1
        eor streamend+1
        bne .differ             ; A <> 0
        lda streamdst
        eor streamend           ; A = 0 where they are equal
.differ cmp #1                  ; C := A <> 0
        pla
        rts

; ---- guard: which file this include was ---------------------------------
        !set depackstream_inc_by = 1
; ---- end of guard: a scope of their own for the includer's labels after it
        !zone
