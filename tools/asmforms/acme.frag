The ACME forms' hand-written parts: each entry names a routine, gives the
dasm lines it replaces (compared without comments and blanks) after its
first line, and after "@@ as" the lines that ACME gets in their place, up to
"@@ end". tools/asmforms/asmforms.cc tells how they are used.

depack_fast's unrolled loops and their tables of entry points; the loop
counter .i is a local label of the routine's zone.
@@ depack_fast.asm
        REPEAT 16
        sta (depackdst),y
        dey
        REPEND
@@ as
        !for .i, 1, 16 {
        sta (depackdst),y
        dey
        }
@@ end
@@ depack_fast.asm
        REPEAT 8
        lda (depacksrc),y
        sta (depackdst),y
        iny
        REPEND
@@ as
        !for .i, 1, 8 {
        lda (depacksrc),y
        sta (depackdst),y
        iny
        }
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
.litlo
        !for .i, 0, 7 {
        !byte <(.lit + 5 * (7 - .i) - 1)
        }
.lithi
        !for .i, 0, 7 {
        !byte >(.lit + 5 * (7 - .i) - 1)
        }
.replo
        !for .i, 0, 15 {
        !byte <(.rep + 3 * (15 - .i) - 1)
        }
.rephi
        !for .i, 0, 15 {
        !byte >(.rep + 3 * (15 - .i) - 1)
        }
@@ end

The callbacks. ACME must know a routine's variant on its first pass, as a
label may not move between passes: a callback is taken when it is defined
there, and one defined through a name that ACME learns only later stops the
assembly on the next pass with the message below; one through a name never
defined stops it with ACME's own "Value not defined". The variant is named
on the first pass only.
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
        !ifndef depackget {
        !error "depack_stream: depackget, the routine that gives the stream, is not defined"
        }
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
; The output: through expandput where the program defines it on ACME's first
; pass, else to memory. The variant must not change between passes, as a
; label may not move: a expandput defined through a name that ACME learns
; only later stops the assembly on the next pass, one through a name never
; defined with ACME's own "Value not defined".
        !ifndef expandviaput {  ; the first pass
        !ifdef expandput {
        !warn "expand_words: output through expandput"
        } else {
        !warn "expand_words: output to memory at expanddst"
        }
        }
        !ifdef expandput {
        !ifdef expandviaput {
        !if expandviaput = 0 {
        !error "expand_words: expandput is defined through a name that is not defined before the include"
        }
        }
        !set expandviaput = 1
        } else {
        !set expandviaput = 0
        }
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
; The output: through expandput where the program defines it on ACME's first
; pass, else to memory. The variant must not change between passes, as a
; label may not move: a expandput defined through a name that ACME learns
; only later stops the assembly on the next pass, one through a name never
; defined with ACME's own "Value not defined".
        !ifndef expandviaput {  ; the first pass
        !ifdef expandput {
        !warn "expand_fast: output through expandput"
        } else {
        !warn "expand_fast: output to memory at expanddst"
        }
        }
        !ifdef expandput {
        !ifdef expandviaput {
        !if expandviaput = 0 {
        !error "expand_fast: expandput is defined through a name that is not defined before the include"
        }
        }
        !set expandviaput = 1
        } else {
        !set expandviaput = 0
        }
@@ end
