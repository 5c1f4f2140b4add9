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
        IFCONST depackget
        IF depackget == 0
        ECHO "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        ERR
        ENDIF
        ELSE
        IF depackget
        ENDIF
depackget = 0
        ECHO "depack_stream: depackget is defined through a name that is not"
        ENDIF
@@ as
; The stream's routine: depackget, defined on ACME's first pass and not 0.
; One defined through a name that is not defined there stops the assembly
; too, besides ACME's own "Value not defined".
        !ifndef depackget {
        !error "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        } else {
        !if depackget = 0 {
        !error "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        }
        }
@@ end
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

The guards: the common mistakes of an include, named as the dasm forms name
them, in one entry for all the routines that have them ({r} the routine,
{p} the prefix of its guard's names, {zp} its zero-page base and {n} its
size, {id} the file's number among those that define {entry}, {other} the
other one).

@@ * with the comment above
        IFNCONST .
        IFCONST {p}_inc_by
        ECHO "{r}: included before the program's org: include sim65_machine.asm (or set an org) first"
        ERR
        ENDIF
        ENDIF
        IFCONST machine_pstack
        IFCONST {zp}
        IF {zp} <= machine_pstack + 1 && {zp} + {n} > machine_pstack
        ECHO "{r}: {zp} =", {zp}, "overlaps the zero page of sim65_machine.asm, $02 and $03"
        ERR
        ENDIF
        ENDIF
        ENDIF
        IFNCONST {p}_inc_twice
{p}_inc_twice SET 0
        ENDIF
        IFCONST {p}_inc_end
        IF . >= {p}_inc_end
{p}_inc_twice SET {p}_inc_twice + 1
        IF {p}_inc_twice > 1
        IF {p}_inc_by == {id}
        ECHO "{r}: included twice"
        ELSE
        ECHO "{r}: {other} defines {entry} too: include one of the two"
        ENDIF
        ERR
        ENDIF
        ENDIF
        ENDIF
@@ as
; ---- guard: mistakes that ACME would not name ---------------------------
; Stops the assembly (!error) where {zp} takes the machine's $02 or $03,
; and where {entry} is defined a second time, by this file again or by
; {other}. ACME keeps its symbols from one pass to the next:
; {p}_inc_at, where the first include of this entry starts, differs from
; where a second one starts. Code before the program's org ends in ACME's
; own "Program counter undefined".
        !ifdef machine_pstack {
        !ifdef {zp} {
        !if {zp} <= machine_pstack + 1 {
        !if {zp} + {n} > machine_pstack {
        !error "{r}: {zp} = ", {zp}, " overlaps the zero page of sim65_machine.asm, $02 and $03"
        }
        }
        }
        }
        !ifdef {p}_inc_at {
        !if {p}_inc_at != * {
        !if {p}_inc_by = {id} {
        !error "{r}: included twice"
        } else {
        !error "{r}: {other} defines {entry} too: include one of the two"
        }
        }
        } else {
{p}_inc_at = *
        }
@@ end
@@ * with the comment above
        IFNCONST .
        IFCONST {p}_inc_by
        ECHO "{r}: included before the program's org: include sim65_machine.asm (or set an org) first"
        ERR
        ENDIF
        ENDIF
        IFCONST machine_pstack
        IFCONST {zp}
        IF {zp} <= machine_pstack + 1 && {zp} + {n} > machine_pstack
        ECHO "{r}: {zp} =", {zp}, "overlaps the zero page of sim65_machine.asm, $02 and $03"
        ERR
        ENDIF
        ENDIF
        ENDIF
        IFNCONST {p}_inc_twice
{p}_inc_twice SET 0
        ENDIF
        IFCONST {p}_inc_end
        IF . >= {p}_inc_end
{p}_inc_twice SET {p}_inc_twice + 1
        IF {p}_inc_twice > 1
        ECHO "{r}: included twice"
        ERR
        ENDIF
        ENDIF
        ENDIF
@@ as
; ---- guard: mistakes that ACME would not name ---------------------------
; Stops the assembly (!error) where {zp} takes the machine's $02 or $03,
; and where this file is included a second time. ACME keeps its symbols from one pass to the next:
; {p}_inc_at, where the first include of this entry starts, differs from
; where a second one starts. Code before the program's org ends in ACME's
; own "Program counter undefined".
        !ifdef machine_pstack {
        !ifdef {zp} {
        !if {zp} <= machine_pstack + 1 {
        !if {zp} + {n} > machine_pstack {
        !error "{r}: {zp} = ", {zp}, " overlaps the zero page of sim65_machine.asm, $02 and $03"
        }
        }
        }
        }
        !ifdef {p}_inc_at {
        !if {p}_inc_at != * {
        !error "{r}: included twice"
        }
        } else {
{p}_inc_at = *
        }
@@ end
@@ * with the comment above
{p}_inc_end SET .
{p}_inc_by SET {id}
@@ as
; ---- guard: which file this include was ---------------------------------
        !set {p}_inc_by = {id}
@@ end
@@ sim65_machine.asm with the comment above
        IFCONST .
        ECHO "sim65_machine: include it first, and once: it sets the program's org"
        ERR
        ENDIF
@@ as
; ---- guard: the machine first, and once ---------------------------------
; ACME has no program counter before the machine's org: code before it ends
; in ACME's own "Program counter undefined". A second machine writes over
; the first: --strict-segments, which target/README.md gives, makes that
; ACME's error "Segment starts inside another one".
@@ end
