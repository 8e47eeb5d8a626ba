; Between games: the title, the settings read at reset, the points table,
; and the start buttons.

SKY_ROW:     equ 5       ; text rows 5-18 are the sky above the hills
SKY_ROWS:    equ 14

clear_sky:
        ld b, SKY_ROW
        ld c, SKY_ROWS
        jp clear_rows

attract_enter:
        ld a, MODE_ATTRACT
        ld (mode), a
        xor a
        ld (flying), a
        call clear_sky
        call clear_objects
        ld hl, attract_text
        call print_list

        ; Ships per game, as the switches said at reset.
        ld a, (set_lives)
        cp 255
        ld hl, ships_255
        jr z, attract_ships
        ld hl, ships_n
        call print
        ld a, (set_lives)
        add a, '0'
        ld (VRAM+(29-6)*32+11), a
        jr attract_coins
attract_ships:
        call print
attract_coins:

        ; What the coins give.
        ld a, (set_coinage)
        add a, a
        add a, a
        ld e, a
        ld d, 0
        ld hl, coin_texts
        add hl, de
        push hl
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        call print
        pop hl
        inc hl
        inc hl
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        call print

        ; The points table shows the targets themselves.
        ld hl, points_table_objs
        ld ix, OBJS
        ld b, 4
attract_objs:
        ld a, (hl)
        ld (ix+O_TYPE), a
        inc hl
        ld (ix+O_STATE), ST_SHOWN
        ld a, (hl)
        ld (ix+O_X), a
        inc hl
        ld a, (hl)
        ld (ix+O_Y), a
        inc hl
        ld (ix+O_AUX), 0
        ld de, OBJ_SIZE
        add ix, de
        djnz attract_objs

        ld a, 0xFF
        ld (title_shown), a
        ret

; Text column c, row r of the points table: sprite x = 8c + 16, y = 8r.
points_table_objs:
        db TGT_FUEL, 3*8+16, 14*8
        db TGT_ROCKET, 15*8+16, 14*8
        db TGT_RADAR, 3*8+16, 16*8
        db TGT_SAUCER, 15*8+16, 16*8

attract_text:
        db 10,6,"RAIDLINE",0
        db 7,7,"SELF TEST ROM",0
        db 6,15,"50",0
        db 18,15,"150",0
        db 6,17,"100",0
        db 18,17,"300",0
        db 0xFF

ships_n:        db 6,11,"  SHIPS PER GAME",0
ships_255:      db 5,11,"255 SHIPS PER GAME",0

coin_texts:
        dw coin_a1, coin_b2, coin_a2, coin_b1, coin_a3, coin_b3, coin_a4, coin_b4
coin_a1:        db 3,12,"COIN A 1 COIN  1 CREDIT",0
coin_a2:        db 3,12,"COIN A 1 COIN  2 CREDITS",0
coin_a3:        db 3,12,"COIN A 1 COIN  3 CREDITS",0
coin_a4:        db 3,12,"COIN A 1 COIN  4 CREDITS",0
coin_b1:        db 3,13,"COIN B 1 COIN  1 CREDIT",0
coin_b2:        db 3,13,"COIN B 2 COINS 1 CREDIT",0
coin_b3:        db 3,13,"COIN B 3 COINS 1 CREDIT",0
coin_b4:        db 3,13,"COIN B 4 COINS 1 CREDIT",0

attract_frame:
        call attract_prompt
        ld a, (new1)
        bit 7, a
        jr nz, attract_start1
        bit 6, a
        ret z
        ld a, (credits)
        cp 2
        ret c
        sub 2
        daa
        ld (credits), a
        ld b, 2
        jr start_game
attract_start1:
        ld a, (credits)
        or a
        ret z
        sub 1
        daa
        ld (credits), a
        ld b, 1
        ; fall through

; Starts a game for B players.
start_game:
        ld a, b
        ld (players), a
        ld a, (set_lives)
        ld (lives), a
        dec b
        jr nz, start_game_two
        xor a
start_game_two:
        ld (lives+1), a
        ; The score is zero before the game counts as running.
        ld hl, pscore
        ld b, 9
start_game_clear:
        ld (hl), 0
        inc hl
        djnz start_game_clear
        xor a
        ld (cur_player), a
        ld a, (award_tail)
        ld (award_head), a
        ld a, 1
        ld (ingame), a
        ld a, SND_START
        call queue_sound
        jp ready_enter

; Row 9-10: "INSERT COIN" blinking, or how many may start.
attract_prompt:
        ld a, (credits)
        or a
        jr z, attract_prompt_coin
        cp 2
        ld a, 2
        jr c, attract_prompt_show
        inc a
        jr attract_prompt_show
attract_prompt_coin:
        ld a, (frame)
        rlca
        rlca
        rlca
        and 1
attract_prompt_show:
        ld hl, title_shown
        cp (hl)
        ret z
        ld (hl), a
        add a, a
        ld e, a
        ld d, 0
        ld hl, prompt_texts
        add hl, de
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        jp print_list

prompt_texts:
        dw prompt_coin, prompt_blank, prompt_one, prompt_two
prompt_coin:    db 8,9,"INSERT COIN",0
                db 7,10,"              ",0
                db 0xFF
prompt_blank:   db 8,9,"           ",0
                db 0xFF
prompt_one:     db 8,9," PUSH START",0
                db 7,10,"1 PLAYER ONLY ",0
                db 0xFF
prompt_two:     db 8,9," PUSH START",0
                db 7,10,"1 OR 2 PLAYERS",0
                db 0xFF

; "PLAYER n" and "GET READY" while the score shown becomes the player's.
ready_enter:
        ld a, MODE_READY
        ld (mode), a
        ld hl, 120
        ld (mode_timer), hl
        xor a
        ld (flying), a
        call clear_sky
        call clear_objects
        ld hl, ready_text
        call print_list
        ld a, (cur_player)
        add a, '1'
        ld (VRAM+(29-17)*32+10), a
        ret

ready_text:
        db 10,10,"PLAYER",0
        db 9,12,"GET READY",0
        db 0xFF

ready_frame:
        call tally
        push af
        ld hl, (mode_timer)
        ld a, h
        or l
        jr z, ready_wait
        dec hl
        ld (mode_timer), hl
        pop af
        ret
ready_wait:
        pop af
        ret nz
        jp play_enter

; Brings the private score towards the current player's. Falling, or
; rising by less than 50 or by 10000 and more, it jumps; otherwise it climbs
; by 49 a frame, so that a change of player never looks like a target hit.
; Z when the two are equal.
tally:
        ld a, (cur_player)
        ld hl, pscore
        or a
        jr z, tally_diff
        ld hl, pscore+3
tally_diff:
        ld a, (game_score)
        ld b, a
        ld a, (hl)
        sub b
        daa
        ld c, a
        inc hl
        ld a, (game_score+1)
        ld b, a
        ld a, (hl)
        sbc a, b
        daa
        ld d, a
        inc hl
        ld a, (game_score+2)
        ld b, a
        ld a, (hl)
        sbc a, b
        daa
        ld e, a
        dec hl
        dec hl
        jr c, tally_set
        ld a, c
        or d
        or e
        ret z
        ld a, e
        or a
        jr nz, tally_set
        ld a, d
        or a
        jr nz, tally_step
        ld a, c
        cp 0x50
        jr c, tally_set
tally_step:
        ld a, (game_score)
        add a, 0x49
        daa
        ld (game_score), a
        ld a, (game_score+1)
        adc a, 0
        daa
        ld (game_score+1), a
        ld a, (game_score+2)
        adc a, 0
        daa
        ld (game_score+2), a
        ld a, 1
        or a
        ret
tally_set:
        ld de, game_score
        ld bc, 3
        ldir
        ld a, 1
        or a
        ret

gameover_enter:
        ld a, MODE_GAMEOVER
        ld (mode), a
        ld hl, 180
        ld (mode_timer), hl
        call clear_sky
        call clear_objects
        ld hl, gameover_text
        jp print

gameover_text:
        db 9,9,"GAME OVER",0

gameover_frame:
        ld hl, (mode_timer)
        dec hl
        ld (mode_timer), hl
        ld a, h
        or l
        ret nz
        xor a
        ld (ingame), a
        jp attract_enter
