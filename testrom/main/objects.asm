; Targets, the points they bring, and the sprites and bullets of a frame.
;
; Sprites 2-7 show the six target slots, sprite 0 the ship and sprite 1 the
; bomb; bullets 0-7 are the four laser shots, two bullets each.

clear_objects:
        ld hl, OBJS
        ld b, OBJ_COUNT*OBJ_SIZE
clear_objects_loop:
        ld (hl), 0
        inc hl
        djnz clear_objects_loop
        xor a
        ld (bomb), a
        jp clear_shots

; IX = a free target slot, or NZ when there is none.
free_slot:
        ld ix, OBJS
        ld b, OBJ_COUNT
        ld de, OBJ_SIZE
free_slot_loop:
        ld a, (ix+O_STATE)
        or a
        ret z
        add ix, de
        djnz free_slot_loop
        or 1
        ret

; The slice B that has just been written into the map brings its target,
; standing on the ground at the right edge of the map, off screen.
spawn_ground_target:
        ld a, (mode)
        cp MODE_PLAY
        ret nz
        ld a, b
        call level_entry
        ld c, a
        rrca
        rrca
        rrca
        rrca
        and 7
        ret z
        ld d, a
        push de
        call free_slot
        pop de
        ret nz
        ld (ix+O_TYPE), d
        ld (ix+O_STATE), ST_ALIVE
        ld (ix+O_X), 248
        ; Standing on the ground: y = 8 * (30 - height) - 16.
        ld a, c
        and 15
        add a, a
        add a, a
        add a, a
        ld b, a
        ld a, 224
        sub b
        ld (ix+O_Y), a
        ld (ix+O_TIMER), 0
        ld (ix+O_AUX), 0
        ret

; Now and then a saucer comes in from the right.
saucer_spawn:
        ld hl, (saucer_timer)
        dec hl
        ld (saucer_timer), hl
        ld a, h
        or l
        ret nz
        ld hl, 420
        ld (saucer_timer), hl
        call free_slot
        ret nz
        ld (ix+O_TYPE), TGT_SAUCER
        ld (ix+O_STATE), ST_ALIVE
        ld (ix+O_X), 255
        ld (ix+O_TIMER), 0
        call random
        and 63
        add a, 48
        ld (ix+O_AUX), a
        ld (ix+O_Y), a
        ret

move_targets:
        ld ix, OBJS
        ld b, OBJ_COUNT
move_targets_loop:
        push bc
        call move_target
        ld de, OBJ_SIZE
        add ix, de
        pop bc
        djnz move_targets_loop
        ret

move_target:
        ld a, (ix+O_STATE)
        cp ST_ALIVE
        jr z, move_target_alive
        cp ST_BURST
        ret nz
        inc (ix+O_TIMER)
        ld a, (ix+O_TIMER)
        cp BLAST_FRAMES
        jr nc, move_target_gone
        jr move_target_ground
move_target_alive:
        inc (ix+O_TIMER)
        ld a, (ix+O_TYPE)
        cp TGT_SAUCER
        jr z, move_saucer
        cp TGT_ROCKET
        jr nz, move_target_ground
        ld a, (ix+O_AUX)
        or a
        jr nz, move_rocket_up
        ; A rocket takes off when the ship comes within 64 pixels.
        ld a, (mode)
        cp MODE_PLAY
        jr nz, move_target_ground
        ld a, (ship_x)
        ld b, a
        ld a, (ix+O_X)
        sub b
        jr c, move_target_ground
        cp 64
        jr nc, move_target_ground
        ld (ix+O_AUX), 1
move_rocket_up:
        ld a, (ix+O_Y)
        sub 2
        ld (ix+O_Y), a
        cp SHIP_Y_MIN-8
        jr c, move_target_gone
move_target_ground:
        ; Everything on the ground moves with it.
        dec (ix+O_X)
        ret nz
move_target_gone:
        ld (ix+O_STATE), ST_FREE
        ret
move_saucer:
        ld a, (ix+O_X)
        sub 2
        jr c, move_target_gone
        jr z, move_target_gone
        ld (ix+O_X), a
        ld a, (ix+O_TIMER)
        rrca
        rrca
        and 15
        ld e, a
        ld d, 0
        ld hl, saucer_wave
        add hl, de
        ld a, (hl)
        add a, (ix+O_AUX)
        ld (ix+O_Y), a
        ret

saucer_wave:
        db 0, 3, 6, 9, 12, 15, 18, 20, 22, 20, 18, 15, 12, 9, 6, 3

; Is point (B, C) inside target IX? Carry if so. Keeps BC, IX.
in_target:
        ld a, (ix+O_TYPE)
        dec a
        add a, a
        add a, a
        ld e, a
        ld d, 0
        ld hl, target_boxes
        add hl, de
        ld a, b
        sub (ix+O_X)
        sub (hl)
        inc hl
        cp (hl)
        ret nc
        inc hl
        ld a, c
        sub (ix+O_Y)
        sub (hl)
        inc hl
        cp (hl)
        ret

; Per target type, the part of its sprite that can be hit: x, width, y, height.
target_boxes:
        db 3, 10, 7, 9          ; fuel tank
        db 4, 9, 4, 12          ; radar
        db 4, 8, 0, 16          ; rocket
        db 1, 15, 5, 6          ; saucer

; Finds a live target at point (B, C); IX = it, carry if found.
find_target:
        ld ix, OBJS
        ld d, OBJ_COUNT
find_target_loop:
        ld a, (ix+O_STATE)
        cp ST_ALIVE
        jr nz, find_target_next
        push de
        call in_target
        pop de
        ret c
find_target_next:
        push de
        ld de, OBJ_SIZE
        add ix, de
        pop de
        dec d
        jr nz, find_target_loop
        or a
        ret

; A shot or the bomb at (B, C): a target there bursts and its points are
; queued. Carry if one was hit. Keeps IX.
hit_target:
        push ix
        call find_target
        jr nc, hit_target_done
        call burst_target
        ld a, (ix+O_TYPE)
        call queue_award
        ld a, SND_HIT
        call queue_sound
        scf
hit_target_done:
        pop ix
        ret

; The ship at (B, C): a target there bursts, without points. Carry if one
; was touched.
touch_target:
        push ix
        call find_target
        jr nc, touch_target_done
        call burst_target
        scf
touch_target_done:
        pop ix
        ret

burst_target:
        ld (ix+O_STATE), ST_BURST
        ld (ix+O_TIMER), 0
        ret

; Points wait in a queue and are added one target per frame, so that the
; score never rises by two targets' worth at once.
queue_award:
        ld c, a
        ld a, (award_tail)
        ld e, a
        inc a
        and 15
        ld b, a
        ld a, (award_head)
        cp b
        ret z
        ld d, 0
        ld hl, awardq
        add hl, de
        ld (hl), c
        ld a, b
        ld (award_tail), a
        ret

award_points:
        ld a, (award_tail)
        ld b, a
        ld a, (award_head)
        cp b
        ret z
        ld e, a
        inc a
        and 15
        ld (award_head), a
        ld a, (ingame)
        or a
        ret z
        ld d, 0
        ld hl, awardq
        add hl, de
        ld a, (hl)
        dec a
        add a, a
        ld e, a
        ld hl, target_points
        add hl, de
        ld a, (game_score)
        add a, (hl)
        daa
        ld (game_score), a
        inc hl
        ld a, (game_score+1)
        adc a, (hl)
        daa
        ld (game_score+1), a
        ld a, (game_score+2)
        adc a, 0
        daa
        ld (game_score+2), a
        ; The player's own score follows.
        ld a, (cur_player)
        ld hl, pscore
        or a
        jr z, award_player
        ld hl, pscore+3
award_player:
        ex de, hl
        ld hl, game_score
        ld bc, 3
        ldir
        ; A new high score?
        ld a, (game_score)
        ld b, a
        ld a, (hiscore)
        sub b
        ld a, (game_score+1)
        ld b, a
        ld a, (hiscore+1)
        sbc a, b
        ld a, (game_score+2)
        ld b, a
        ld a, (hiscore+2)
        sbc a, b
        ret nc
        ld hl, game_score
        ld de, hiscore
        ld bc, 3
        ldir
        ret

; BCD points of each target type, lowest byte first.
target_points:
        dw 0x0050               ; fuel tank
        dw 0x0100               ; radar
        dw 0x0150               ; rocket
        dw 0x0300               ; saucer

; Sprite B shows picture C in colour group A at (D, E). Sprites 0-2 are
; shown one row lower by the video circuit, which their row position
; makes up for.
put_sprite:
        push af
        ld a, b
        add a, a
        add a, a
        add a, OBJ_SPRITES
        ld l, a
        ld h, SHADOW >> 8
        ld a, b
        cp 3
        ld a, d
        adc a, 0
        ld (hl), a
        inc hl
        ld (hl), c
        inc hl
        pop af
        ld (hl), a
        inc hl
        ld a, e
        dec a
        ld (hl), a
        ret

; Sprite B off the screen: row position 0 puts it past the last line the
; video circuit draws.
hide_sprite:
        ld a, b
        add a, a
        add a, a
        add a, OBJ_SPRITES
        ld l, a
        ld h, SHADOW >> 8
        ld (hl), 0
        ret

; A = burst picture for a burst that has run A frames.
blast_picture:
        cp 6
        ld c, S_BLAST1
        ret c
        inc c
        cp 12
        ret c
        inc c
        ret

build_objects:
        ; Sprite 0: the ship, or its burst.
        ld b, 0
        ld a, (mode)
        cp MODE_PLAY
        jr z, build_ship
        cp MODE_DYING
        jr nz, build_no_ship
        ld a, (ship_blast)
        cp BLAST_FRAMES
        jr nc, build_no_ship
        call blast_picture
        ld a, GRP_YELLOW
        jr build_ship_put
build_ship:
        ld a, (frame)
        rrca
        rrca
        and 1
        add a, S_SHIP
        ld c, a
        ld a, GRP_SHIP
build_ship_put:
        push af
        ld a, (ship_x)
        ld d, a
        ld a, (ship_y)
        ld e, a
        pop af
        call put_sprite
        jr build_bomb
build_no_ship:
        call hide_sprite

build_bomb:
        ; Sprite 1: the bomb, or its burst.
        ld b, 1
        ld a, (bomb)
        or a
        jr nz, build_bomb_show
        call hide_sprite
        jr build_targets
build_bomb_show:
        ld c, S_BOMB
        cp 1
        ld a, GRP_SHIP
        jr z, build_bomb_put
        ld a, (bomb_t)
        call blast_picture
        ld a, GRP_YELLOW
build_bomb_put:
        push af
        ld a, (bomb_x)
        ld d, a
        ld a, (bomb_y)
        ld e, a
        pop af
        call put_sprite

build_targets:
        ld ix, OBJS
        ld b, 2
build_targets_loop:
        push bc
        ld a, (ix+O_STATE)
        or a
        jr nz, build_target_show
        call hide_sprite
        jr build_targets_next
build_target_show:
        cp ST_BURST
        jr nz, build_target_alive
        ld a, (ix+O_TIMER)
        call blast_picture
        ld a, GRP_YELLOW
        jr build_target_put
build_target_alive:
        ; Picture and colour by type; a second picture for the animation.
        ld a, (ix+O_TYPE)
        dec a
        add a, a
        add a, a
        ld e, a
        ld d, 0
        ld hl, target_looks
        add hl, de
        ld c, (hl)
        inc hl
        ld a, (hl)
        inc hl
        ld e, (hl)
        push af
        ; E = 0: no animation; 1: the rocket's flight; else a frame mask.
        ld a, e
        or a
        jr z, build_target_look
        dec a
        jr nz, build_target_anim
        ld a, (ix+O_AUX)
        jr build_target_second
build_target_anim:
        ld a, (frame)
        and e
build_target_second:
        or a
        jr z, build_target_look
        inc c
build_target_look:
        pop af
build_target_put:
        ld d, (ix+O_X)
        ld e, (ix+O_Y)
        call put_sprite
build_targets_next:
        ld de, OBJ_SIZE
        add ix, de
        pop bc
        inc b
        ld a, b
        cp 8
        jr nz, build_targets_loop

        ; Bullets: shot k is bullets 2k and 2k+1, one pixel column each.
        ld ix, SHOTS
        ld hl, SHADOW+OBJ_BULLETS
        ld b, 0
build_shots_loop:
        ld a, (ix+0)
        or a
        jr z, build_shot_hidden
        ld a, (ix+2)
        cpl
        sub 6                   ; 249 - y: the column of rows y and y + 1
        ld c, a
        ld d, (ix+1)
        jr build_shot_put
build_shot_hidden:
        ld c, 0
        ld d, 0
build_shot_put:
        call put_bullet
        ld a, d
        or a
        jr z, build_shot_second
        inc d
build_shot_second:
        call put_bullet
        ld de, SHOT_SIZE
        add ix, de
        ld a, b
        cp 8
        jr nz, build_shots_loop
        ret

; Bullet B at HL: row position for x = D (none when D is 0), column C.
; Bullets 0-2 sit one row lower in the video circuit. Advances HL and B.
put_bullet:
        inc hl
        ld a, d
        or a
        jr z, put_bullet_row
        ld a, b
        cp 3
        ld a, d
        adc a, 0
put_bullet_row:
        ld (hl), a
        inc hl
        inc hl
        ld (hl), c
        inc hl
        inc b
        ret

; Per target type: picture, colour group, animation (0 none, 1 the rocket
; in flight, else a mask of the frame counter), unused.
target_looks:
        db S_FUEL, GRP_FUEL, 0, 0
        db S_RADAR, GRP_CYAN, 16, 0
        db S_ROCKET, GRP_RED, 1, 0
        db S_SAUCER, GRP_CYAN, 4, 0
