The 64tass forms' hand-written parts: each entry names a routine, gives the
dasm lines it replaces (compared without comments and blanks) after its
first line, and after "@@ as" the lines that 64tass gets in their place, up
to "@@ end". tools/asmforms/asmforms.cc tells how they are used.

depack_fast's unrolled loops and their tables of entry points; the loop
counter _i is a cheap local label.
@@ depack_fast.asm
        REPEAT 16
        sta (depackdst),y
        dey
        REPEND
@@ as
        .rept 16
        sta (depackdst),y
        dey
        .endrept
@@ end
@@ depack_fast.asm
        REPEAT 8
        lda (depacksrc),y
        sta (depackdst),y
        iny
        REPEND
@@ as
        .rept 8
        lda (depacksrc),y
        sta (depackdst),y
        iny
        .endrept
@@ end
@@ depack_fast.asm
.litlo
.i      SET 0
        REPEAT 8
        dc.b <(.lit + 5 * (7 - .i) - 1)
.i      SET .i + 1
        REPEND
.lithi
.i      SET 0
        REPEAT 8
        dc.b >(.lit + 5 * (7 - .i) - 1)
.i      SET .i + 1
        REPEND
.replo
.i      SET 0
        REPEAT 16
        dc.b <(.rep + 3 * (15 - .i) - 1)
.i      SET .i + 1
        REPEND
.rephi
.i      SET 0
        REPEAT 16
        dc.b >(.rep + 3 * (15 - .i) - 1)
.i      SET .i + 1
        REPEND
@@ as
_litlo
        .for _i := 0, _i < 8, _i += 1
        .byte <(_lit + 5 * (7 - _i) - 1)
        .endfor
_lithi
        .for _i := 0, _i < 8, _i += 1
        .byte >(_lit + 5 * (7 - _i) - 1)
        .endfor
_replo
        .for _i := 0, _i < 16, _i += 1
        .byte <(_rep + 3 * (15 - _i) - 1)
        .endfor
_rephi
        .for _i := 0, _i < 16, _i += 1
        .byte >(_rep + 3 * (15 - _i) - 1)
        .endfor
@@ end

The callbacks. 64tass has no test for a name: a weak default of 0, which the
program's own definition overrides, stands for none, and a required callback
left at 0 stops the assembly. One defined through a name that is not stops it
with 64tass's own "not defined symbol", which names it.
@@ depack_stream.asm with the comment above
        IFCONST depackput
streamviaput = depackput != 0
        IF streamviaput
        ECHO "depack_stream: output through depackput"
        ELSE
        ECHO "depack_stream: output to memory at streamdst"
        ENDIF
        ELSE
streamviaput = 0
        IF depackput
        ENDIF
depackput = 0
        ECHO "depack_stream: depackput is defined through a name that is not"
        ENDIF
        IFNCONST depackget
        ECHO "depack_stream: depackget, the routine that gives the stream, is not defined"
        ENDIF
@@ as
; The output: through depackput where the program defines it, else to memory.
; 64tass cannot ask whether a name is defined: a weak depackput of 0, which the
; program's own definition overrides, stands for none. One defined through a
; name that is not ends the assembly with "not defined symbol '...'".
        .weak
depackput = 0                   ; none, unless the program defines it
depackget = 0
        .endweak
streamviaput = depackput != 0
        .if streamviaput
        .warn "depack_stream: output through depackput"
        .else
        .warn "depack_stream: output to memory at streamdst"
        .endif
        .cerror depackget == 0, "depack_stream: depackget, the routine that gives the stream, is not defined"
@@ end
@@ expand_words.asm with the comment above
        IFCONST expandput
expandviaput = expandput != 0
        IF expandviaput
        ECHO "expand_words: output through expandput"
        ELSE
        ECHO "expand_words: output to memory at expanddst"
        ENDIF
        ELSE
expandviaput = 0
        IF expandput
        ENDIF
expandput = 0
        ECHO "expand_words: expandput is defined through a name that is not"
        ENDIF
@@ as
; The output: through expandput where the program defines it, else to memory.
; 64tass cannot ask whether a name is defined: a weak expandput of 0, which the
; program's own definition overrides, stands for none. One defined through a
; name that is not ends the assembly with "not defined symbol '...'".
        .weak
expandput = 0                   ; none, unless the program defines it
        .endweak
expandviaput = expandput != 0
        .if expandviaput
        .warn "expand_words: output through expandput"
        .else
        .warn "expand_words: output to memory at expanddst"
        .endif
@@ end
@@ expand_fast.asm with the comment above
        IFCONST expandput
expandviaput = expandput != 0
        IF expandviaput
        ECHO "expand_fast: output through expandput"
        ELSE
        ECHO "expand_fast: output to memory at expanddst"
        ENDIF
        ELSE
expandviaput = 0
        IF expandput
        ENDIF
expandput = 0
        ECHO "expand_fast: expandput is defined through a name that is not"
        ENDIF
@@ as
; The output: through expandput where the program defines it, else to memory.
; 64tass cannot ask whether a name is defined: a weak expandput of 0, which the
; program's own definition overrides, stands for none. One defined through a
; name that is not ends the assembly with "not defined symbol '...'".
        .weak
expandput = 0                   ; none, unless the program defines it
        .endweak
expandviaput = expandput != 0
        .if expandviaput
        .warn "expand_fast: output through expandput"
        .else
        .warn "expand_fast: output to memory at expanddst"
        .endif
@@ end
@@ expand_fast.asm
        IFNCONST expandentries
expandentries = 160
        ENDIF
@@ as
        .weak
expandentries = 160             ; a full dictionary, unless the program says
        .endweak
@@ end
