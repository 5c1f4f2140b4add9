The ca65 forms' hand-written parts: each entry names a routine, gives the
dasm lines it replaces (compared without comments and blanks) after its
first line, and after "@@ as" the lines that ca65 gets in their place, up to
"@@ end". tools/asmforms/asmforms.cc tells how they are used.

The machine's header: ca65 places it through the segment HEADER, which
sim65.cfg puts at $02F4, the program's code after it from $0300.
@@ sim65_machine.asm
        org machine_load - 12
        dc.b "sim65", 2, 0, machine_pstack
        dc.w machine_load, machine_start
@@ as
        .segment "HEADER"       ; the header: version 2, 6502 (sim65.cfg
        .byte "sim65", 2, 0, machine_pstack     ; places it at $02F4)
        .word machine_load, machine_start
        .segment "CODE"         ; from machine_load on
@@ end

depack_fast's unrolled loops and their tables of entry points.
@@ depack_fast.asm
        REPEAT 16
        sta (depackdst),y
        dey
        REPEND
@@ as
        .repeat 16
        sta (depackdst),y
        dey
        .endrep
@@ end
@@ depack_fast.asm
        REPEAT 8
        lda (depacksrc),y
        sta (depackdst),y
        iny
        REPEND
@@ as
        .repeat 8
        lda (depacksrc),y
        sta (depackdst),y
        iny
        .endrep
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
litlo:
        .repeat 8, i
        .byte <(lit + 5 * (7 - i) - 1)
        .endrep
lithi:
        .repeat 8, i
        .byte >(lit + 5 * (7 - i) - 1)
        .endrep
replo:
        .repeat 16, i
        .byte <(rep + 3 * (15 - i) - 1)
        .endrep
rephi:
        .repeat 16, i
        .byte >(rep + 3 * (15 - i) - 1)
        .endrep
@@ end

The callbacks. ca65 resolves a name at the end of the assembly, so one
defined through a name that is not ends it with "Symbol 'putchar' is
undefined", which names it; .ifdef tells whether the program gave the
callback at all.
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
; The stream's routine: depackget, defined and not 0. ca65 resolves a name
; at the end of the assembly: one defined through a name that is not ends
; it with "Symbol '...' is undefined".
        .ifndef ::depackget
        .error "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        .elseif .const(::depackget)
        .if ::depackget = 0
        .error "depack_stream: depackget, the routine that gives the stream, is not defined or is 0"
        .endif
        .endif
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
; ca65 resolves a name at the end of the assembly: a depackput defined
; through a name that is not ends it with "Symbol '...' is undefined".
        .ifdef depackput
::streamviaput = 1
        .out "depack_stream: output through depackput"
        .else
::streamviaput = 0
        .out "depack_stream: output to memory at streamdst"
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
; ca65 resolves a name at the end of the assembly: a expandput defined
; through a name that is not ends it with "Symbol '...' is undefined".
        .ifdef expandput
expandviaput = 1
        .out "expand_words: output through expandput"
        .else
expandviaput = 0
        .out "expand_words: output to memory at expanddst"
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
; ca65 resolves a name at the end of the assembly: a expandput defined
; through a name that is not ends it with "Symbol '...' is undefined".
        .ifdef expandput
::expandviaput = 1
        .out "expand_fast: output through expandput"
        .else
::expandviaput = 0
        .out "expand_fast: output to memory at expanddst"
        .endif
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
; ---- guard: mistakes that ca65 would not name --------------------------
; Stops the assembly (.error) where {zp} takes the machine's $02 or $03, and
; where {entry} is defined a second time, by this file again or by {other}.
; A routine before the machine puts code before it, which the machine's own
; guard stops.
        .ifdef ::machine_pstack
        .ifdef ::{zp}
        .if ::{zp} <= ::machine_pstack + 1 .and ::{zp} + {n} > ::machine_pstack
        .error .sprintf("{r}: {zp} = $%X overlaps the zero page of sim65_machine.asm, $02 and $03", ::{zp})
        .endif
        .endif
        .endif
        .ifdef ::{p}_inc_by
        .if ::{p}_inc_by = {id}
        .error "{r}: included twice"
        .else
        .error "{r}: {other} defines {entry} too: include one of the two"
        .endif
        .endif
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
; ---- guard: mistakes that ca65 would not name --------------------------
; Stops the assembly (.error) where {zp} takes the machine's $02 or $03, and
; where this file is included a second time.
; A routine before the machine puts code before it, which the machine's own
; guard stops.
        .ifdef ::machine_pstack
        .ifdef ::{zp}
        .if ::{zp} <= ::machine_pstack + 1 .and ::{zp} + {n} > ::machine_pstack
        .error .sprintf("{r}: {zp} = $%X overlaps the zero page of sim65_machine.asm, $02 and $03", ::{zp})
        .endif
        .endif
        .endif
        .ifdef ::{p}_inc_by
        .error "{r}: included twice"
        .endif
@@ end
@@ * with the comment above
{p}_inc_end SET .
{p}_inc_by SET {id}
@@ as
; ---- guard: which file this include was ---------------------------------
::{p}_inc_by .set {id}
@@ end
@@ sim65_machine.asm with the comment above
        IFCONST .
        ECHO "sim65_machine: include it first, and once: it sets the program's org"
        ERR
        ENDIF
@@ as
; ---- guard: the machine first, and once ---------------------------------
; Code before the machine, of the program or of the machine included already,
; would not start at machine_load, where sim65 loads the program: ld65
; checks it, where ca65 has not stopped at the machine's labels defined twice.
        .ifdef ::machine_start
        .error "sim65_machine: include it first, and once: it sets the program's org"
        .endif
        .assert * = machine_load, error, "sim65_machine: include it first, and once: it sets the program's org"
@@ end
