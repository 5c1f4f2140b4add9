; The machine that runs the examples of the docs in the 6502 simulator
; sim65: it calls the example at its first byte (EXAMPLE, set on dasm's
; command line with -D) with the decimal flag set, and when the example
; returns, writes the whole memory to standard output. It gives the example
; two routines of its own, as the system of a real machine would:
;   chrout    prints the character in A to standard output; keeps X and Y
;   readbyte  returns in A the next byte of a device that holds device.bin,
;             $FF after its end; keeps X and Y
; The example includes its files from the folder of device.bin and target/,
; and lies between $0400 and machine_device.

        processor 6502
machine_device = $E000
machine_devptr = $E0            ; the device's next byte
machine_keep = $E2              ; where the routines keep Y and X

        include "sim65.asm"
sim_out = 0
sim_fill1 = sim_top             ; only the zero page gets the pattern
sim_fill1end = sim_top
sim_fill2 = sim_top

sim_start
        ldx #$FF
        txs
        jsr sim_prepare
        lda #<machine_device
        sta machine_devptr
        lda #>machine_device
        sta machine_devptr+1
        sim_call EXAMPLE
        jmp sim_dump

chrout  stx machine_keep+1
        sty machine_keep
        sta machine_char
        lda #<machine_char      ; write(1, machine_char, 1)
        sta sim_load-4
        lda #>machine_char
        sta sim_load-3
        lda #1
        sta sim_load-2
        lda #0
        sta sim_load-1
        lda #<(sim_load-4)
        sta sim_pstack
        lda #>(sim_load-4)
        sta sim_pstack+1
        lda #1
        ldx #0
        jsr sim_write
        ldx machine_keep+1
        ldy machine_keep
        rts
machine_char dc.b 0

readbyte
        sty machine_keep
        lda machine_devptr
        cmp #<machine_deviceend
        lda machine_devptr+1
        sbc #>machine_deviceend
        lda #$FF
        bcs machine_read1
        ldy #0
        lda (machine_devptr),y
        inc machine_devptr
        bne machine_read1
        inc machine_devptr+1
machine_read1
        ldy machine_keep
        rts
machine_end

        include "example.asm"
        IF . > machine_device
        ECHO "the example reaches past", machine_device
        ERR
        ENDIF

        org machine_device
        incbin "device.bin"
machine_deviceend
