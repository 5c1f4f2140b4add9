; This file is under the zlib licence: see LICENSE in asm-converters.
; Made by tools/asmforms from target/sim65_machine.asm and tools/asmforms/ca65.frag: change those, not this file.
; A small machine for the 6502 simulator sim65 (Debian package cc65), so
; that a program using the routines of target/ runs as it stands:
;   dasm main.asm -f3 -I<target folder> -I<data folder> -omain.bin
;   sim65 main.bin <input >output
; Include it first: it sets the processor, writes the header that sim65
; loads the program by (the program from $0300 on, started at the label
; main, which the program defines, with S = $FF), and gives the program
; these routines:
;   chrout      writes the character in A to standard output; keeps A, X
;               and Y (a routine for expandput or depackput)
;   readbyte    returns in A the next byte of standard input, $FF once it is
;               over; keeps X and Y (a routine for depackget)
;   writebytes  writes A (low byte) and X (high byte) bytes from the address
;               in writebuf to the file descriptor in writefd: 1 for standard
;               output, 2 for standard error. Returns in A and X the bytes
;               written, $FFFF for an error; keeps Y
;   exit        ends the run with the status in A, as sim65's own status
; None of them uses the decimal flag, so each returns with it as it was
; called. The machine takes the zero-page bytes $02 and $03 (sim65's
; parameter stack pointer) and $02FC to $02FF (that stack); all the rest of
; the memory up to $FFF0 is the program's, where sim65 keeps its entry
; points. Its labels besides those above begin with machine_.

; ---- guard: the machine first, and once ---------------------------------
; Code before the machine, of the program or of the machine included already,
; would not start at machine_load, where sim65 loads the program: ld65
; checks it, where ca65 has not stopped at the machine's labels defined twice.
        .ifdef ::machine_start
        .error "sim65_machine: include it first, and once: it sets the program's org"
        .endif
        .assert * = machine_load, error, "sim65_machine: include it first, and once: it sets the program's org"
; ---- end of guard ---------------------------------------------------------

        .setcpu "6502"
machine_pstack = $02            ; sim65's parameter stack pointer
machine_load = $0300            ; the parameters lie just below
machine_read = $FFF6            ; sim65: read(fd, buffer, count in A/X)
machine_write = $FFF7           ; sim65: write(fd, buffer, count in A/X)
exit = $FFF9                    ; sim65: exit with the status in A

        .segment "HEADER"       ; the header: version 2, 6502 (sim65.cfg
        .byte "sim65", 2, 0, machine_pstack     ; places it at $02F4)
        .word machine_load, machine_start
        .segment "CODE"         ; from machine_load on

        .scope
::machine_start:
        ldx #$FF                ; sim65 leaves S where its own calls fail
        txs
        jmp main

::chrout: sta machine_byte
        stx machine_x
        sty machine_y
        ldy #1                  ; write(1, machine_byte, 1)
        jsr machine_one
        jsr machine_write
        lda machine_byte
        ldx machine_x
        ldy machine_y
        rts

::readbyte:
        stx machine_x
        sty machine_y
        ldy #0                  ; read(0, machine_byte, 1)
        jsr machine_one
        jsr machine_read
        cpx #0                  ; one byte read: A/X = 1; else 0 or $FFFF
        bne none
        cmp #1
        bne none
        lda machine_byte
        .byte $2C               ; BIT abs: skips the lda below
none:   lda #$FF
        ldx machine_x
        ldy machine_y
        rts

::writebytes:
        sty machine_y
        ldy writebuf
        sty machine_buf
        ldy writebuf+1
        sty machine_buf+1
        ldy writefd
        jsr machine_args
        jsr machine_write
        ldy machine_y
        rts

; The parameters of one byte from or to machine_byte, on descriptor Y: the
; count 1 in A/X; then as machine_args.
::machine_one:
        lda #<machine_byte
        sta machine_buf
        lda #>machine_byte
        sta machine_buf+1
        lda #1
        ldx #0
; Puts descriptor Y and the buffer at machine_buf on sim65's parameter
; stack, which grows down from machine_load, for the call that follows with
; the count in A/X. Keeps A and X.
::machine_args:
        sty machine_load-2
        ldy #0
        sty machine_load-1
        ldy machine_buf
        sty machine_load-4
        ldy machine_buf+1
        sty machine_load-3
        ldy #<(machine_load-4)
        sty machine_pstack
        ldy #>(machine_load-4)
        sty machine_pstack+1
        rts

::writebuf: .word 0
::writefd: .byte 1
::machine_buf: .word 0
::machine_byte: .byte 0
::machine_x: .byte 0
::machine_y: .byte 0
        .endscope
