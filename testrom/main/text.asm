; Text and the status display.
;
; Text positions are (column, row) of the upright screen, 28 columns by 32
; rows. Row 0-1 carry the scores, rows 3-4 the port monitor, rows 5-29 the
; play field, row 30 the ships and the level bar, row 31 credits and coinage.

; HL = video RAM address of text column A, row C. Keeps BC and DE.
vaddr:
        push de
        ld e, a
        ld a, 29
        sub e
        ld l, a
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        ld e, c
        ld d, VRAM >> 8
        add hl, de
        pop de
        ret

; DE -= 32: one text column to the right.
next_col:
        ld a, e
        sub 32
        ld e, a
        ret nc
        dec d
        ret

; Prints the record at HL: column, row, text, 0. Returns HL after it.
print:
        ld a, (hl)
        inc hl
        ld c, (hl)
        inc hl
        push hl
        call vaddr
        ex de, hl
        pop hl
print_loop:
        ld a, (hl)
        inc hl
        or a
        ret z
        ld (de), a
        call next_col
        jr print_loop

; Prints records until a column of 0xFF.
print_list:
        ld a, (hl)
        cp 0xFF
        ret z
        call print
        jr print_list

; Blanks C whole text rows from row B, off-screen map rows included.
clear_rows:
        ld hl, VRAM
        ld e, b
        ld d, 0
        add hl, de
clear_rows_row:
        push hl
        push bc
        ld b, 32
        ld de, 32
clear_rows_cell:
        ld (hl), 0
        add hl, de
        djnz clear_rows_cell
        pop bc
        pop hl
        inc hl
        dec c
        jr nz, clear_rows_row
        ret

; Low nibble of A as a decimal digit at DE, then one column right.
put_digit:
        and 15
        add a, '0'
        ld (de), a
        jp next_col

; Low nibble of A as a hex digit at DE, then one column right.
put_hex:
        and 15
        cp 10
        jr c, put_digit
        add a, 'A'-10
        ld (de), a
        jp next_col

; Six BCD digits from the 3 bytes at HL (lowest byte first) at DE.
show_bcd6:
        inc hl
        inc hl
        ld b, 3
show_bcd6_loop:
        ld a, (hl)
        rrca
        rrca
        rrca
        rrca
        call put_digit
        ld a, (hl)
        call put_digit
        dec hl
        djnz show_bcd6_loop
        ret

; A as two hex digits at DE.
show_hex:
        push af
        rrca
        rrca
        rrca
        rrca
        call put_hex
        pop af
        jp put_hex

; A as eight bits, two to a tile, at DE.
show_bits8:
        ld c, a
        ld b, 4
show_bits8_loop:
        ld a, c
        rlca
        rlca
        ld c, a
        and 3
        add a, T_BITS00
        ld (de), a
        call next_col
        djnz show_bits8_loop
        ret

; Colour group of every text row, into the shadow of ObjRAM.
set_row_colours:
        ld hl, row_colours
        ld de, SHADOW+1
        ld b, 32
set_row_colours_loop:
        ld a, (hl)
        ld (de), a
        inc hl
        inc de
        inc de
        djnz set_row_colours_loop
        ret

row_colours:
        db GRP_RED, GRP_WHITE, GRP_WHITE, GRP_CYAN, GRP_WHITE            ; 0-4: scores, port monitor
        db GRP_WHITE, GRP_YELLOW, GRP_CYAN, GRP_WHITE, GRP_RED           ; 5-9: title, prompt
        db GRP_WHITE, GRP_WHITE, GRP_WHITE, GRP_WHITE, GRP_WHITE         ; 10-14
        db GRP_WHITE, GRP_WHITE, GRP_WHITE, GRP_WHITE                  ; 15-18
        db GRP_HILLS, GRP_HILLS                                    ; 19-20: far hills
        db GRP_GROUND, GRP_GROUND, GRP_GROUND, GRP_GROUND, GRP_GROUND    ; 21-29: the ground
        db GRP_GROUND, GRP_GROUND, GRP_GROUND, GRP_GROUND
        db GRP_SHIP, GRP_YELLOW                                    ; 30-31: ships and bar, credits

; The parts of the status display that never change.
hud_init:
        ld hl, hud_labels
        call print_list
        ld a, (set_coinage)
        add a, a
        ld e, a
        ld d, 0
        ld hl, coinage_labels
        add hl, de
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        jp print

hud_labels:
        db 9,0,"HIGH SCORE",0
        db 2,3,"IN0",0
        db 6,3,"IN1",0
        db 10,3,"IN2",0
        db 14,3,"SW1",0
        db 18,3,"SW2",0
        db 22,3,"SND",0
        db 0,31,"CREDIT",0
        db 0xFF

coinage_labels:
        dw coinage0, coinage1, coinage2, coinage3
coinage0:       db 18,31,"A1/1 B2/1",0
coinage1:       db 18,31,"A1/2 B1/1",0
coinage2:       db 18,31,"A1/3 B3/1",0
coinage3:       db 18,31,"A1/4 B4/1",0

; Scores, credits, ships and the level bar, every frame.
hud_update:
        ld hl, pscore
        ld de, VRAM+(29-1)*32+1
        call show_bcd6
        ld hl, hiscore
        ld de, VRAM+(29-11)*32+1
        call show_bcd6
        ld hl, pscore+3
        ld de, VRAM+(29-21)*32+1
        call show_bcd6
        ld de, VRAM+(29-7)*32+31
        ld a, (credits)
        push af
        rrca
        rrca
        rrca
        rrca
        call put_digit
        pop af
        call put_digit

        ; The player whose turn it is blinks.
        ld hl, label_1up
        call print
        ld hl, label_2up
        call print
        ld a, (ingame)
        or a
        jr z, hud_ships
        ld a, (frame)
        and 16
        jr z, hud_ships
        ld a, (cur_player)
        or a
        ld hl, blank_1up
        jr z, hud_blink
        ld hl, blank_2up
hud_blink:
        call print

hud_ships:
        ; Ships left: the switch setting between games, the player's ships
        ; (the one flying included) during a game; at most five are drawn.
        ld a, (ingame)
        or a
        ld a, (set_lives)
        jr z, hud_ships_count
        ld a, (cur_player)
        ld e, a
        ld d, 0
        ld hl, lives
        add hl, de
        ld a, (hl)
hud_ships_count:
        cp 6
        jr c, hud_ships_draw
        ld a, 5
hud_ships_draw:
        ld c, a
        ld b, 5
        ld de, VRAM+(29-3)*32+30
hud_ships_loop:
        ld a, c
        or a
        jr z, hud_ships_none
        dec c
        ld a, T_SHIP_ICON
hud_ships_none:
        ld (de), a
        call next_col
        djnz hud_ships_loop

        ; The level bar: one block per eight slices of the 128-slice level.
        ld a, (slice)
        rrca
        rrca
        rrca
        and 15
        ld c, a
        ld b, 16
        ld de, VRAM+(29-8)*32+30
hud_bar_loop:
        ld a, 16
        sub b
        cp c
        ld a, T_BAR_FULL
        jr c, hud_bar_put
        ld a, T_BAR_EMPTY
hud_bar_put:
        ld (de), a
        call next_col
        djnz hud_bar_loop
        ret

label_1up:      db 2,0,"1UP",0
label_2up:      db 22,0,"2UP",0
blank_1up:      db 2,0,"   ",0
blank_2up:      db 22,0,"   ",0

; The port monitor: each input port as bits, the switch bits among them on
; their own, and the last sound command, live.
port_monitor:
        ld a, (in0)
        ld de, VRAM+(29-2)*32+4
        call show_bits8
        ld a, (in1)
        ld de, VRAM+(29-6)*32+4
        call show_bits8
        ld a, (in2)
        ld de, VRAM+(29-10)*32+4
        call show_bits8
        ; Switch bank 1, bits 1-0 of IN1.
        ld a, (in1)
        and 3
        add a, T_BITS00
        ld (VRAM+(29-14)*32+4), a
        ; Switch bank 2, bits 3-1 of IN2.
        ld a, (in2)
        rrca
        rrca
        and 3
        add a, T_BITS00
        ld (VRAM+(29-18)*32+4), a
        ld a, (in2)
        rrca
        and 1
        add a, '0'
        ld (VRAM+(29-19)*32+4), a
        ld a, (last_snd)
        ld de, VRAM+(29-22)*32+4
        jp show_hex
