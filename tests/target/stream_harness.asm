; A program for the 6502 simulator sim65: unpacks stream.pck with
; target/depack_stream.asm, which reads it byte by byte from a simulated
; device, and exits with status 0. The device returns the bytes of the
; stream from sim_device on, each once, and $FF after its end, as
; unsquashimg completes a truncated stream. Symbols set on dasm's command
; line (-D):
;   PACKED  the size of stream.pck, to catch a missing file (dasm only warns)
;   SIZE    the size of the output: streamend is sim_out + SIZE
;   PUT     1: send the bytes to a routine, which stores them and spoils A
;           and the flags; 0: let the depacker store them (default 0)
;   DST     for PUT 1: what streamdst counts from, up to DST + SIZE AND
;           $FFFF, the bytes going to sim_out all the same (default sim_out)
;   CHECK   1: fill the memory outside the program with the pattern of
;           sim65.asm first, and write the whole memory at the end; 0: write
;           only the output (default 1)
;   OUTGAP  bytes left between the page after the stream and the output,
;           from 0 to 255 (default 0)
;   DECIMAL 1: the get and put routines clear the decimal flag for
;           themselves and return with it set, which the depacker then
;           returns with too: sim_flags leaves it out (default 0)
; SKIP, STACK and SP: see sim65.asm. The depacker is called with the decimal
; flag set. The labels sim_depack
; and sim_depackend bracket it, for its size; sim_devptr is where the device
; is at the end.

        processor 6502
streamzp = $F0
sim_devptr = $E0                ; the device's next byte
sim_putdst = $E2                ; the put routine's pointer
sim_reg = $E4                   ; where the routines keep Y

        IFNCONST PUT
PUT     = 0
        ENDIF
        IFNCONST DST
DST     = sim_out
        ENDIF
        IFNCONST CHECK
CHECK   = 1
        ENDIF
        IFNCONST DECIMAL
DECIMAL = 0
        ENDIF
        IFNCONST OUTGAP
OUTGAP  = 0
        ENDIF

        include "sim65.asm"

; The device: the next byte in A, $FF once the stream is over. Keeps X and
; Y, spoils the flags. Its cycles are in depack_stream's figures, which
; target/README.md gives.
depackget
        IF DECIMAL
        cld
        ENDIF
        sty sim_reg
        lda sim_devptr
        cmp #<sim_deviceend
        lda sim_devptr+1
        sbc #>sim_deviceend
        lda #$FF
        bcs sim_get1
        ldy #0
        lda (sim_devptr),y
        inc sim_devptr
        bne sim_get1
        inc sim_devptr+1
sim_get1
        ldy sim_reg
        cmp #$5A                ; flags unlike those of the byte
        IF DECIMAL
        sed
        ENDIF
        rts

        IF PUT
depackput
        sty sim_reg
        ldy #0
        sta (sim_putdst),y
        inc sim_putdst
        bne sim_put1
        inc sim_putdst+1
sim_put1
        ldy sim_reg
        lda #$A5
        cmp #$5A
        IF DECIMAL
        sed
        ENDIF
        rts
        ENDIF

sim_depack
        include "depack_stream.asm"
sim_depackend

sim_start
        ldx #$FF
        txs
        sim_fillstack
        IF CHECK
        jsr sim_prepare
        ENDIF
        lda #<sim_device
        sta sim_devptr
        lda #>sim_device
        sta sim_devptr+1
        lda #<sim_out
        sta sim_putdst
        lda #>sim_out
        sta sim_putdst+1
        lda #<DST
        sta streamdst
        lda #>DST
        sta streamdst+1
        lda #<(DST+SIZE)
        sta streamend
        lda #>(DST+SIZE)
        sta streamend+1
        sim_call depackstream
        IF DECIMAL
        lda sim_flags
        and #$F7
        sta sim_flags
        ENDIF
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

sim_device
        incbin "stream.pck"
sim_deviceend
        IF sim_deviceend - sim_device != PACKED
        ECHO "stream.pck holds", sim_deviceend - sim_device, "bytes, not", PACKED
        ERR
        ENDIF
sim_out = ((sim_deviceend + 255) & $FF00) + OUTGAP
sim_fill1 = sim_out
sim_fill1end = sim_out
sim_fill2 = sim_deviceend
        IF sim_out + SIZE > sim_top
        ECHO "the data do not fit below", sim_top
        ERR
        ENDIF
