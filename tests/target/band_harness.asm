; A program for the 6502 simulator sim65: copies every sprite of
; sprites.band, a band file of spriteslice, with target/sprite_band.asm into
; a sprite block of its own, in the order of the sprites, and exits with
; status 0. Symbols set on dasm's command line (-D):
;   COUNT   N, the sprites in the band file, 1 to 256
;   CHECK   1: fill the memory outside the program with the pattern of
;           sim65.asm first, so that the blocks hold it, and write the whole
;           memory at the end; 0: write only the blocks (default 1)
; SKIP, STACK and SP: see sim65.asm. The routine is called with the
; decimal flag set. The blocks lie from
; sim_out on, 64 bytes each; sim_band and sim_bandend bracket the routine,
; for its size.

        processor 6502
bandzp = $F0
sim_k = $E0                     ; the sprite being copied

        IFNCONST CHECK
CHECK   = 1
        ENDIF

        include "sim65.asm"

sim_band
        include "sprite_band.asm"
sim_bandend

sim_start
        ldx #$FF
        txs
        sim_fillstack
        IF CHECK
        jsr sim_prepare
        ENDIF
        lda #<sim_file
        sta bandfile
        lda #>sim_file
        sta bandfile+1
        lda #<COUNT             ; 0 for 256
        sta bandcount
        lda #<sim_out
        sta bandblock
        lda #>sim_out
        sta bandblock+1
        lda #0
        sta sim_k
sim_next
        lda sim_k
        sim_call spriteband
        lda bandblock           ; the next block
        clc
        adc #64
        sta bandblock
        bcc sim_same
        inc bandblock+1
sim_same
        inc sim_k
        lda sim_k
        cmp #<COUNT
        bne sim_next
        IFCONST STACK
        jmp sim_stackdump
        ELSE
        IF CHECK
        jmp sim_dump
        ELSE
        lda #<(sim_out+64*COUNT)     ; where the output ends, with SKIP too
        ldx #>(sim_out+64*COUNT)
        jmp sim_finish
        ENDIF
        ENDIF

sim_file
        incbin "sprites.band"
sim_fileend
        IF sim_fileend - sim_file != 31 * COUNT
        ECHO "sprites.band holds", sim_fileend - sim_file, "bytes, not", 31 * COUNT
        ERR
        ENDIF
sim_out = (sim_fileend + 255) & $FF00
sim_fill1 = sim_out
sim_fill1end = sim_out
sim_fill2 = sim_fileend
        IF sim_out + 64 * COUNT > sim_top
        ECHO "the blocks do not fit below", sim_top
        ERR
        ENDIF
