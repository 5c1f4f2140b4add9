; A program for the 6502 simulator sim65: unpacks stream.pck with one of the
; depackers in target/, writes what it unpacked to standard output and exits
; with status 0. Symbols set on dasm's command line (-D):
;   FAST     1: target/depack_fast.asm; 0: target/depack_small.asm
;   PACKED   the size of stream.pck, to catch a missing file (dasm only warns)
;   SIZE     the size of the unpacked data
;   INPLACE  0: the output lies 128 bytes or more above the stream, which is
;            the last thing loaded, so that reads past its end find $FF, as
;            unsquashimg writes for the missing bytes of a truncated stream;
;            1: the stream lies at the end of the output area and ends
;            MARGIN bytes past it
;   MARGIN   for INPLACE 1 (default 0)
;   OUTLO    the low byte of the output's first address, and
;   PAD      bytes between the depacker and the stream (INPLACE 0): both
;            move runs across page boundaries (default 0)
;   CHECK    1: fill the memory outside the program with the pattern of
;            sim65.asm first, and write the whole memory at the end; 0:
;            write only the output (default 1)
; SKIP, STACK and SP: see sim65.asm. The depacker is called with the decimal
; flag set. 128 bytes of $FF follow
; the stream in the separate layout.
; The labels sim_depack and sim_depackend bracket the depacker, for its size.

        processor 6502
depackzp = $F0

        IFNCONST MARGIN
MARGIN  = 0
        ENDIF
        IFNCONST OUTLO
OUTLO   = 0
        ENDIF
        IFNCONST PAD
PAD     = 0
        ENDIF
        IFNCONST CHECK
CHECK   = 1
        ENDIF

        include "sim65.asm"

sim_depack
        IF FAST
        include "depack_fast.asm"
        ELSE
        include "depack_small.asm"
        ENDIF
sim_depackend

sim_start
        ldx #$FF
        txs
        sim_fillstack
        IF CHECK
        jsr sim_prepare
        ENDIF
        lda #<sim_stream
        sta depacksrc
        lda #>sim_stream
        sta depacksrc+1
        lda #<sim_streamend
        sta depackend
        lda #>sim_streamend
        sta depackend+1
        lda #<sim_out
        sta depackdst
        lda #>sim_out
        sta depackdst+1
        sim_call depack
        IFCONST STACK
        jmp sim_stackdump
        ELSE
        IF CHECK
        jmp sim_dump
        ELSE
        lda #<(sim_out+SIZE)     ; where the output ends, with SKIP too
        ldx #>(sim_out+SIZE)
        jmp sim_finish
        ENDIF
        ENDIF

        IF INPLACE
sim_out = ((sim_depackend + 255) & $FF00) | OUTLO
        org sim_out + SIZE + MARGIN - PACKED
        ELSE
        ds.b PAD
        ENDIF
sim_stream
        incbin "stream.pck"
sim_streamend
        IF sim_streamend - sim_stream != PACKED
        ECHO "stream.pck holds", sim_streamend - sim_stream, "bytes, not", PACKED
        ERR
        ENDIF
        IF INPLACE
sim_fill1 = sim_out
sim_fill1end = sim_stream
sim_fill2 = sim_streamend
        ELSE
        ds.b 128, $FF
sim_fill1 = sim_out
sim_fill1end = sim_out
sim_fill2 = sim_streamend + 128
sim_out = ((sim_streamend + 128 + 255) & $FF00) | OUTLO
        ENDIF
        IF sim_out + SIZE > sim_top || sim_streamend > sim_top
        ECHO "the data do not fit below", sim_top
        ERR
        ENDIF
