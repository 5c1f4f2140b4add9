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
; The stream's routine: depackget, defined and not 0. 64tass cannot ask
; whether a name is defined: a weak depackget of 0, which the program's own
; definition overrides, stands for none. One defined through a name that
; is not ends the assembly with "not defined symbol '...'".
        .weak
depackget = 0
        .endweak
        .cerror depackget == 0, "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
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
; The output: through depackput where the program defines it, else to memory.
; 64tass cannot ask whether a name is defined: a weak depackput of 0, which the
; program's own definition overrides, stands for none. One defined through a
; name that is not ends the assembly with "not defined symbol '...'".
        .weak
depackput = 0                   ; none, unless the program defines it
        .endweak
streamviaput = depackput != 0
        .if streamviaput
        .warn "depack_stream: output through depackput"
        .else
        .warn "depack_stream: output to memory at streamdst"
        .endif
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
; ---- guard: mistakes that 64tass would not name -------------------------
; Stops the assembly (.cerror) where this file comes before the program's
; org (before sim65_machine.asm, say: 64tass starts at 0), where {zp} takes
; the machine's $02 or $03, which the machine gives in machine_zp, and where
; {entry} is defined a second time, by this file again or by
; {other}. Variables (:?=, :=) start afresh on
; each pass, so {p}_inc_count counts the includes of this entry in one.
        .cerror * == 0, "{r}: included before the program's org: include sim65_machine.asm (or set an org) first"
machine_zp :?= -1
        .cerror machine_zp >= 0 && {zp} <= machine_zp + 1 && {zp} + {n} > machine_zp, "{r}: {zp} = $", format("%X", {zp}), " overlaps the zero page of sim65_machine.asm, $02 and $03"
{p}_inc_count :?= 0
{p}_inc_count += 1
{p}_inc_by :?= {id}
        .cerror {p}_inc_count > 1 && {p}_inc_by == {id}, "{r}: included twice"
        .cerror {p}_inc_count > 1 && {p}_inc_by != {id}, "{r}: {other} defines {entry} too: include one of the two"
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
; ---- guard: mistakes that 64tass would not name -------------------------
; Stops the assembly (.cerror) where this file comes before the program's
; org (before sim65_machine.asm, say: 64tass starts at 0), where {zp} takes
; the machine's $02 or $03, which the machine gives in machine_zp, and where
; this file is included a second time. Variables (:?=, :=) start afresh on
; each pass, so {p}_inc_count counts the includes of this entry in one.
        .cerror * == 0, "{r}: included before the program's org: include sim65_machine.asm (or set an org) first"
machine_zp :?= -1
        .cerror machine_zp >= 0 && {zp} <= machine_zp + 1 && {zp} + {n} > machine_zp, "{r}: {zp} = $", format("%X", {zp}), " overlaps the zero page of sim65_machine.asm, $02 and $03"
{p}_inc_count :?= 0
{p}_inc_count += 1
{p}_inc_by :?= {id}
        .cerror {p}_inc_count > 1, "{r}: included twice"
@@ end
@@ * with the comment above
{p}_inc_end SET .
{p}_inc_by SET {id}
@@ as
; ---- guard: which file this include was ---------------------------------
{p}_inc_by := {id}
@@ end
@@ sim65_machine.asm with the comment above
        IFCONST .
        ECHO "sim65_machine: include it first, and once: it sets the program's org"
        ERR
        ENDIF
@@ as
; ---- guard: the machine first, and once ---------------------------------
; 64tass starts at 0: code before the machine, of the program or of the
; machine included already, has moved it. machine_zp is the machine's zero
; page for the routines' own guards.
        .cerror * != 0, "sim65_machine: include it first, and once: it sets the program's org"
machine_zp := machine_pstack
@@ end
