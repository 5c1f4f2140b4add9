; What the harnesses share of the 6502 simulator sim65: its entry points, the
; file header it loads, and the end of a run. A harness sets sim_start (its
; first instruction) and sim_out (the first byte of its output), includes
; this file at the start of its code, and ends with sim_finish.
sim_pstack = $02                ; sim65's parameter stack pointer
sim_load = $0300
sim_write = $FFF7               ; sim65: write(fd, buffer, count in A/X)
sim_exit = $FFF9                ; sim65: exit with the status in A
sim_top = $FFF0                 ; sim65's entry points lie above

        org sim_load-12
        dc.b "sim65", 2, 0, sim_pstack
        dc.w sim_load, sim_start

; Writes sim_out up to the address in A (low byte) and X (high byte) to
; standard output, and ends the run with status 0. The descriptor and the
; buffer of write(1, sim_out, count) go on the parameter stack, which grows
; down from sim_load.
sim_finish
        sec
        sbc #<sim_out
        pha
        txa
        sbc #>sim_out
        tax
        lda #1
        sta sim_load-2
        lda #0
        sta sim_load-1
        lda #<sim_out
        sta sim_load-4
        lda #>sim_out
        sta sim_load-3
        lda #<(sim_load-4)
        sta sim_pstack
        lda #>(sim_load-4)
        sta sim_pstack+1
        pla
        jsr sim_write
        lda #0
        jmp sim_exit
