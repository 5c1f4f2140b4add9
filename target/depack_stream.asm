; This file is under the zlib licence: see LICENSE in asm-converters.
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

; ---- guard: mistakes that dasm would not name ----------------------------
; Stops the assembly (ERR), after a line that names the mistake, where this
; file comes before the program's org (before sim65_machine.asm, say), where
; its zero page takes the machine's $02 or $03, and where depackstream is
; defined a second time, by this file again. dasm keeps its symbols from one
; pass to the next: depackstream_inc_end, where the last include ended, lies
; at or before the start of a second include in the same pass, and past the
; start of the only one on the next pass unless that has moved up by the
; routine's size or more. So a second include stops the assembly once two
; passes have seen it.
        IFNCONST .
        IFCONST depackstream_inc_by
        ECHO "depack_stream: included before the program's org: include sim65_machine.asm (or set an org) first"
        ERR
        ENDIF
        ENDIF
        IFCONST machine_pstack
        IFCONST streamzp
        IF streamzp <= machine_pstack + 1 && streamzp + 4 > machine_pstack
        ECHO "depack_stream: streamzp =", streamzp, "overlaps the zero page of sim65_machine.asm, $02 and $03"
        ERR
        ENDIF
        ENDIF
        ENDIF
        IFNCONST depackstream_inc_twice
depackstream_inc_twice SET 0
        ENDIF
        IFCONST depackstream_inc_end
        IF . >= depackstream_inc_end
depackstream_inc_twice SET depackstream_inc_twice + 1
        IF depackstream_inc_twice > 1
        ECHO "depack_stream: included twice"
        ERR
        ENDIF
        ENDIF
        ENDIF
; ---- end of guard ---------------------------------------------------------

streamdst = streamzp
streamend = streamzp+2

; The callbacks. dasm's IFCONST cannot tell a name never defined from one
; defined through a name that is not (depackget = readbyt, without
; readbyt): it is false for both. So where a callback has no value, this
; gives it 0, which stands for no routine, for the next pass; there the
; program's own definition, if any, takes it back to no value, and the IF
; that asks dasm for that next pass then fails the assembly. The stream
; comes first: depackget = 0, the program's or this file's, stops the
; assembly at once, before the output's line prints for a pass that is not
; the last.
        IFCONST depackget
        IF depackget == 0
        ECHO "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        ERR
        ENDIF
        ELSE
        IF depackget            ; no value: another pass, or the end
        ENDIF
depackget = 0
        ECHO "depack_stream: depackget is defined through a name that is not"
        ENDIF

; The output: through depackput, or to memory where it is 0 or none.
        IFCONST depackput
streamviaput = depackput != 0
        IF streamviaput
        ECHO "depack_stream: output through depackput"
        ELSE
        ECHO "depack_stream: output to memory at streamdst"
        ENDIF
        ELSE
streamviaput = 0
        IF depackput            ; no value: another pass, or the end
        ENDIF
depackput = 0
        ECHO "depack_stream: depackput is defined through a name that is not"
        ENDIF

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
        IF streamviaput
        pha
        jsr depackput
        pla
        ELSE
        sta (streamdst),y
        ENDIF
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

; ---- guard: where this include ended, and which file it was ---------------
depackstream_inc_end SET .
depackstream_inc_by SET 1
; ---- end of guard: a scope of their own for the includer's labels after it
        SUBROUTINE
