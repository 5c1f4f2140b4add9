; What the harnesses share for the 6502 simulator sim65: its entry points,
; the file header it loads, the memory pattern that the tests check, the
; calls the bench times, and the end of a run. (The harnesses leave out
; target/sim65_machine.asm, whose routines they do not call, so that the
; largest layouts of the depack tests fit below sim_top.) A harness sets
; sim_start (its first instruction) and sim_out (the first byte of its
; output), includes this file at the start of its code, and ends with
; sim_finish, with sim_dump when it checks the memory, or with sim_stackdump
; when it measures the stack. Symbols set on dasm's command line (-D):
;   SKIP    1: leave out the JSR of every sim_call, for the cycles that the
;           harness takes on its own (default 0)
;   STACK   the byte that fills the stack page before the run, for
;           sim_stackdump (default: no fill)
;   SP      the stack pointer S at the calls of sim_call (default $FF)
sim_pstack = $02                ; sim65's parameter stack pointer
sim_fillptr = $04               ; sim_prepare's pointers, 4 bytes
sim_flags = $08                 ; the flags that a routine returned with
sim_keeps = $00                 ; S, while sim_call runs at S = SP
sim_top = $FFF0                 ; sim65's entry points lie above
sim_pattern = $5A               ; byte at address a: lo(a) ^ hi(a) ^ $5A
sim_load = $0300
sim_write = $FFF7               ; sim65: write(fd, buffer, count in A/X)
sim_exit = $FFF9                ; sim65: exit with the status in A

        IFNCONST SKIP
SKIP    = 0
        ENDIF
        IFNCONST SP
SP      = $FF
        ENDIF

        org sim_load-12
        dc.b "sim65", 2, 0, sim_pstack
        dc.w sim_load, sim_start

; Calls a routine with the decimal flag set, as an interrupt may leave it on
; an NMOS 6502, with S = SP, and keeps the flags it returns with in
; sim_flags. Changes X. With SKIP, everything but the JSR: so a run less a
; run with SKIP is the cycles of the JSR, the routine and its RTS.
        MAC sim_call
        IF SP != $FF
        tsx
        stx sim_keeps
        ldx #SP
        txs
        ENDIF
        sed
        IF !SKIP
        jsr {1}
        ENDIF
        php
        pla
        sta sim_flags
        cld
        IF SP != $FF
        ldx sim_keeps
        txs
        ENDIF
        ENDM

; Fills the stack page with STACK, before anything is pushed, for
; sim_stackdump. Changes A and X.
        MAC sim_fillstack
        IFCONST STACK
        ldx #0
        lda #STACK
.fill   sta $0100,x
        inx
        bne .fill
        ENDIF
        ENDM

; Fills the zero page from $09 up, the memory from sim_fill1 up to
; sim_fill1end and from sim_fill2 up to sim_top with the pattern, so that
; the tests can tell every byte that a routine wrote outside its output.
; The harness defines the three labels (sim_fill1end = sim_fill1 for no
; first range). Changes A, X, Y and sim_fillptr.
        SUBROUTINE
sim_prepare
        ldx #9
.zp     txa
        eor #sim_pattern
        sta 0,x
        inx
        bne .zp
        lda #<sim_fill1
        sta sim_fillptr
        lda #>sim_fill1
        sta sim_fillptr+1
        lda #<sim_fill1end
        sta sim_fillptr+2
        lda #>sim_fill1end
        sta sim_fillptr+3
        jsr .range
        lda #<sim_fill2
        sta sim_fillptr
        lda #>sim_fill2
        sta sim_fillptr+1
        lda #<sim_top
        sta sim_fillptr+2
        lda #>sim_top
        sta sim_fillptr+3
.range  ldy #0                  ; fills from sim_fillptr up to sim_fillptr+2
.byte   lda sim_fillptr
        cmp sim_fillptr+2
        lda sim_fillptr+1
        sbc sim_fillptr+3
        bcs .filled
        lda sim_fillptr
        eor sim_fillptr+1
        eor #sim_pattern
        sta (sim_fillptr),y
        inc sim_fillptr
        bne .byte
        inc sim_fillptr+1
        bne .byte
.filled rts

; Writes the whole memory below sim_top to standard output, and ends the run
; with status 0.
sim_dump
        lda #0
        sta sim_load-4
        sta sim_load-3
        lda #<sim_top
        ldx #>sim_top
        bne sim_writeexit       ; always

; Writes the stack page as the run left it to standard output, and ends the
; run with status 0: copied to sim_out first, so that the write's own calls
; change none of it.
sim_stackdump
        ldx #0
.copy   lda $0100,x
        sta sim_out,x
        inx
        bne .copy
        lda #<(sim_out+256)
        ldx #>(sim_out+256)
; Writes sim_out up to the address in A (low byte) and X (high byte) to
; standard output, and ends the run with status 0.
sim_finish
        sec
        sbc #<sim_out
        pha
        txa
        sbc #>sim_out
        tax
        lda #<sim_out
        sta sim_load-4
        lda #>sim_out
        sta sim_load-3
        pla
; write(1, buffer, count in A/X), with the buffer's address in sim_load-4:
; the descriptor and the buffer go on the parameter stack, which grows down
; from sim_load. Then exit(0).
sim_writeexit
        pha
        lda #1
        sta sim_load-2
        lda #0
        sta sim_load-1
        lda #<(sim_load-4)
        sta sim_pstack
        lda #>(sim_load-4)
        sta sim_pstack+1
        pla
        jsr sim_write
        lda #0
        jmp sim_exit
