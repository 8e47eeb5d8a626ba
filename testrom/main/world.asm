; The landscape: far hills in text rows 19-20, the ground in rows 21-29.
;
; Each row of the upright screen is one tilemap column with its own scroll
; value, so the ground rows scroll by one pixel a frame, the hills by half
; that, and every other row stands still. The level is 128 slices, 8 pixels
; wide each; a slice is written into the map row that has just scrolled off
; the left edge and will next come in from the right.

GROUND_ROW:  equ 21     ; first text row of the ground
GROUND_ROWS: equ 9
HILLS_ROW:   equ 19

; The ground's first screen, then scrolling from the first slice after it.
world_init:
        ld hl, VRAM+31*32+HILLS_ROW
        ld de, hills_top
        call fill_map_column
        ld hl, VRAM+31*32+HILLS_ROW+1
        ld de, hills_bottom
        call fill_map_column
        ld b, 0
world_init_slice:
        ld a, 29
        sub b
        ld c, a
        call write_slice
        inc b
        ld a, b
        cp 30
        jr nz, world_init_slice
        ld (slice), a
        xor a
        ld (scroll), a
        ld (scroll_far), a
        jp world_scroll_shadow

; 32 tiles from DE into the map column at HL, from map row 31 down to 0:
; from the left of the screen to the right.
fill_map_column:
        ld b, 32
fill_map_column_loop:
        ld a, (de)
        ld (hl), a
        inc de
        ld a, l
        sub 32
        ld l, a
        jr nc, fill_map_column_next
        dec h
fill_map_column_next:
        djnz fill_map_column_loop
        ret

world_scroll:
        ld a, (frame)
        rrca
        jr nc, world_scroll_near
        ld hl, scroll_far
        dec (hl)
world_scroll_near:
        ld hl, scroll
        dec (hl)
        ld a, (hl)
        and 7
        jr nz, world_scroll_shadow
        ; A whole slice has gone: the map row that left on the left gets the
        ; next slice, which comes in from the right.
        ld a, (hl)
        rrca
        rrca
        rrca
        and 31
        ld c, a
        ld a, (slice)
        ld b, a
        call write_slice
        call spawn_ground_target
        ld a, (slice)
        inc a
        and 127
        ld (slice), a
world_scroll_shadow:
        ld a, (scroll_far)
        ld (SHADOW+2*HILLS_ROW), a
        ld (SHADOW+2*HILLS_ROW+2), a
        ld a, (scroll)
        ld hl, SHADOW+2*GROUND_ROW
        ld b, GROUND_ROWS
world_scroll_ground:
        ld (hl), a
        inc hl
        inc hl
        djnz world_scroll_ground
        ret

; A = height in tiles of level slice A (taken modulo 128).
level_height:
        call level_entry
        and 15
        ret

; A = level byte of slice A (taken modulo 128). Keeps everything else.
level_entry:
        and 127
        push hl
        ld hl, level
        add a, l
        ld l, a
        jr nc, level_entry_read
        inc h
level_entry_read:
        ld a, (hl)
        pop hl
        ret

; Writes level slice B into map row C. Keeps BC.
write_slice:
        push bc
        ld a, b
        call level_height
        ld d, a
        ; E bit 0: the slice to the left is higher, bit 1: the one to the right.
        ld e, 0
        ld a, b
        dec a
        call level_height
        dec a
        cp d
        jr c, write_slice_next
        set 0, e
write_slice_next:
        ld a, b
        inc a
        call level_height
        dec a
        cp d
        jr c, write_slice_addr
        set 1, e
write_slice_addr:
        ld l, c
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        ld a, l
        add a, GROUND_ROW
        ld l, a
        ld a, h
        add a, VRAM >> 8
        ld h, a
        ; From the top ground row (level 9) down to the bottom (level 1).
        ld b, GROUND_ROWS
write_slice_cell:
        ld a, d
        cp b
        jr c, write_slice_above
        ld a, T_DIRT
        jr nz, write_slice_put
        ld a, T_GRASS
        jr write_slice_put
write_slice_above:
        ; Just above the surface a slope meets a higher neighbour.
        ld a, d
        inc a
        cp b
        ld a, 0
        jr nz, write_slice_put
        ld a, e
        or a
        jr z, write_slice_put
        ld a, T_FALL
        bit 1, e
        jr z, write_slice_put
        ld a, T_RISE
        bit 0, e
        jr z, write_slice_put
        ld a, T_VALLEY
write_slice_put:
        ld (hl), a
        inc hl
        djnz write_slice_cell
        pop bc
        ret

; Is there ground at screen point (A = x as ship_x, C = y)? NZ if so.
; Keeps C and D.
solid_at:
        ld b, a
        ld a, c
        cp GROUND_ROW*8
        jr nc, solid_at_ground
        xor a
        ret
solid_at_ground:
        cp 30*8
        jr c, solid_at_map
        or a
        ret
solid_at_map:
        rrca
        rrca
        rrca
        and 31
        ld e, a
        ; The map pixel row under the point: 255 - x + scroll.
        ld a, (scroll)
        sub b
        add a, 255
        rrca
        rrca
        rrca
        and 31
        ld l, a
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        ld a, l
        or e
        ld l, a
        ld a, h
        add a, VRAM >> 8
        ld h, a
        ld a, (hl)
        or a
        ret

; The level: per slice the ground height in tiles (bits 0-3) and the target
; standing on it (bits 4-6). A target is two slices wide, so the slice after
; it has the same height.
FU:     equ TGT_FUEL << 4
RA:     equ TGT_RADAR << 4
RO:     equ TGT_ROCKET << 4
level:
        db 2, 2, 2, 2+FU, 2, 3, 3, 3, 3+RO, 3, 4, 4, 4, 4+RA, 4, 3
        db 3, 2, 2, 2+FU, 2, 2, 1, 1, 1+RO, 1, 1, 2, 3, 3+RA, 3, 4
        db 5, 5, 5+FU, 5, 4, 3, 3, 3+RA, 3, 2, 2, 2+RO, 2, 2, 3, 4
        db 5, 6, 6, 6+RO, 6, 5, 4, 4+FU, 4, 3, 2, 1, 1+FU, 1, 1, 1
        db 2, 3, 3+RA, 3, 3, 4, 5, 5+RO, 5, 5, 4, 3, 3+FU, 3, 2, 2
        db 2+RA, 2, 3, 4, 4+FU, 4, 5, 6, 7, 7+RO, 7, 6, 5, 5+RA, 5, 4
        db 3, 3+FU, 3, 2, 1, 1+RO, 1, 1, 2, 2+RA, 2, 3, 3, 3+FU, 3, 2
        db 2, 2+RO, 2, 1, 1, 1+RA, 1, 2, 2, 2+FU, 2, 2, 3, 3+RO, 3, 2

; The far hills, left to right across the 256-pixel map.
HR:     equ T_HILL_RISE
HF:     equ T_HILL_FALL
HP:     equ T_HILL_PEAK
HH:     equ T_HILL
hills_top:
        db 0, 0, 0, HP, 0, 0, 0, 0, 0, HR, HP, HF, 0, 0, 0, 0
        db 0, 0, HP, 0, 0, 0, 0, 0, 0, 0, HR, HF, 0, 0, 0, 0
hills_bottom:
        db 0, 0, HR, HH, HF, 0, 0, 0, HR, HH, HH, HH, HF, 0, 0, 0
        db 0, HR, HH, HF, 0, 0, HR, HF, 0, HR, HH, HH, HF, 0, 0, 0
