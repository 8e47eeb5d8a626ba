; The player's ship, its laser and its bomb.
;
; Positions on screen: x is the sprite row position, the screen column of
; an object's left edge plus 16, so that objects can leave the screen on
; either side; y is the screen row of its top edge.

SHIP_X0:     equ 40
SHIP_Y0:     equ 96
SHIP_X_MIN:  equ 24
SHIP_X_MAX:  equ 136
SHIP_Y_MIN:  equ 40
SHIP_Y_MAX:  equ 222
FIRE_REPEAT: equ 12      ; frames between shots while button 1 is held
SHOT_SPEED:  equ 6
BLAST_FRAMES: equ 18     ; three pictures of six frames

play_enter:
        ld a, MODE_PLAY
        ld (mode), a
        call clear_sky
        ld a, SHIP_X0
        ld (ship_x), a
        ld a, SHIP_Y0
        ld (ship_y), a
        ld a, 1
        ld (fire_timer), a
        ld hl, 300
        ld (saucer_timer), hl
        ld a, 1
        ld (flying), a
        ret

play_frame:
        call move_ship
        call fire_control
        call move_shots
        call move_bomb
        call move_targets
        call saucer_spawn
        call ship_collisions
        ret z
        ; fall through: the ship is lost

ship_lost:
        xor a
        ld (flying), a
        ld (ship_blast), a
        ld (bomb), a
        call clear_shots
        ld a, MODE_DYING
        ld (mode), a
        ld hl, 150
        ld (mode_timer), hl
        ld a, SND_SHIP_LOST
        jp queue_sound

dying_frame:
        ld hl, ship_blast
        ld a, (hl)
        cp BLAST_FRAMES
        jr nc, dying_targets
        inc (hl)
dying_targets:
        call move_targets
        ld hl, (mode_timer)
        dec hl
        ld (mode_timer), hl
        ld a, h
        or l
        ret nz
        ; The lost ship is gone; the other player goes on if still in.
        ld a, (cur_player)
        ld e, a
        ld d, 0
        ld hl, lives
        add hl, de
        dec (hl)
        ld a, (players)
        cp 2
        jr nz, dying_next
        ld a, e
        xor 1
        ld e, a
        ld hl, lives
        add hl, de
        ld a, (hl)
        or a
        jr z, dying_next
        ld a, e
        ld (cur_player), a
dying_next:
        ld a, (cur_player)
        ld e, a
        ld d, 0
        ld hl, lives
        add hl, de
        ld a, (hl)
        or a
        jp z, gameover_enter
        jp ready_enter

; Left and right on IN0 bits 5 and 4, up and down on IN2 bits 4 and 6.
move_ship:
        ld hl, ship_x
        ld a, (in0)
        bit 5, a
        jr nz, move_ship_right
        ld a, (hl)
        cp SHIP_X_MIN+1
        jr c, move_ship_right
        dec (hl)
move_ship_right:
        ld a, (in0)
        bit 4, a
        jr nz, move_ship_up
        ld a, (hl)
        cp SHIP_X_MAX
        jr nc, move_ship_up
        inc (hl)
move_ship_up:
        ld hl, ship_y
        ld a, (in2)
        bit 4, a
        jr nz, move_ship_down
        ld a, (hl)
        cp SHIP_Y_MIN+2
        jr c, move_ship_down
        dec (hl)
        dec (hl)
move_ship_down:
        ld a, (in2)
        bit 6, a
        ret nz
        ld a, (hl)
        cp SHIP_Y_MAX-1
        ret nc
        inc (hl)
        inc (hl)
        ret

; Button 1 fires on the press and again every FIRE_REPEAT frames while it
; is held; button 2 drops the bomb, one at a time.
fire_control:
        ld a, (new0)
        bit 3, a
        jr nz, fire_laser
        ld hl, fire_timer
        ld a, (in0)
        bit 3, a
        jr z, fire_held
        ld (hl), 1
        jr fire_bomb
fire_held:
        dec (hl)
        jr nz, fire_bomb
fire_laser:
        ld a, FIRE_REPEAT
        ld (fire_timer), a
        call new_shot
fire_bomb:
        ld a, (new0)
        bit 1, a
        ret z
        ld a, (bomb)
        or a
        ret nz
        inc a
        ld (bomb), a
        ld (bomb_vy), a
        xor a
        ld (bomb_t), a
        ld a, (ship_x)
        add a, 2
        ld (bomb_x), a
        ld a, (ship_y)
        add a, 4
        ld (bomb_y), a
        ld a, SND_BOMB
        jp queue_sound

; A shot from the ship's nose, when one of the four is free.
new_shot:
        ld ix, SHOTS
        ld b, SHOT_COUNT
        ld de, SHOT_SIZE
new_shot_find:
        ld a, (ix+0)
        or a
        jr z, new_shot_found
        add ix, de
        djnz new_shot_find
        ret
new_shot_found:
        ld (ix+0), 1
        ld a, (ship_x)
        add a, 16
        ld (ix+1), a
        ld a, (ship_y)
        add a, 8
        ld (ix+2), a
        ld a, SND_LASER
        jp queue_sound

clear_shots:
        ld hl, SHOTS
        ld b, SHOT_COUNT*SHOT_SIZE
clear_shots_loop:
        ld (hl), 0
        inc hl
        djnz clear_shots_loop
        ret

; Shots fly right until they leave the screen, meet the ground or hit a
; target.
move_shots:
        ld ix, SHOTS
        ld b, SHOT_COUNT
move_shots_loop:
        push bc
        ld a, (ix+0)
        or a
        jr z, move_shots_next
        ld a, (ix+1)
        cp 240-SHOT_SPEED
        jr nc, move_shots_end
        add a, SHOT_SPEED
        ld (ix+1), a
        ld c, (ix+2)
        call solid_at
        jr nz, move_shots_end
        ld b, (ix+1)
        ld c, (ix+2)
        call hit_target
        jr nc, move_shots_next
move_shots_end:
        ld (ix+0), 0
move_shots_next:
        ld de, SHOT_SIZE
        add ix, de
        pop bc
        djnz move_shots_loop
        ret

; The bomb keeps some of the ship's speed for a moment, falls faster and
; faster, and bursts on the ground or on a target.
move_bomb:
        ld a, (bomb)
        or a
        ret z
        ld hl, bomb_t
        inc (hl)
        cp 2
        jr z, move_bomb_burst
        ld a, (hl)
        and 7
        jr nz, move_bomb_fall
        ld a, (bomb_vy)
        cp 4
        jr nc, move_bomb_fall
        inc a
        ld (bomb_vy), a
move_bomb_fall:
        ld a, (hl)
        cp 24
        jr nc, move_bomb_drop
        ld hl, bomb_x
        inc (hl)
move_bomb_drop:
        ld a, (bomb_vy)
        ld b, a
        ld a, (bomb_y)
        add a, b
        ld (bomb_y), a
        ; The bomb's middle is at (7, 8) of its sprite.
        add a, 9
        ld c, a
        ld a, (bomb_x)
        add a, 7
        call solid_at
        jr nz, move_bomb_ground
        ld a, (bomb_x)
        add a, 7
        ld b, a
        ld a, (bomb_y)
        add a, 8
        ld c, a
        call hit_target
        ret nc
        xor a
        ld (bomb), a
        ret
move_bomb_ground:
        ld a, 2
        ld (bomb), a
        xor a
        ld (bomb_t), a
        ld a, SND_THUD
        jp queue_sound
move_bomb_burst:
        ; A burst on the ground moves with it.
        ld hl, bomb_x
        dec (hl)
        ld a, (bomb_t)
        cp BLAST_FRAMES
        ret c
        xor a
        ld (bomb), a
        ret

; NZ when the ship has met the ground or a target.
ship_collisions:
        ld hl, ship_points
        ld b, 4
ship_collisions_point:
        push bc
        ld a, (ship_y)
        add a, (hl)
        inc hl
        ld c, a
        ld a, (ship_x)
        add a, (hl)
        inc hl
        push hl
        ld d, a
        call solid_at
        jr nz, ship_collisions_hit
        ld b, d
        call touch_target
        jr c, ship_collisions_hit
        pop hl
        pop bc
        djnz ship_collisions_point
        xor a
        ret
ship_collisions_hit:
        pop hl
        pop bc
        or 1
        ret

; Points of the ship that must not touch anything: y, x offsets.
ship_points:
        db 8, 15        ; nose
        db 8, 8         ; middle
        db 4, 2         ; upper fin
        db 12, 2        ; lower fin
