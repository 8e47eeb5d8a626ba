; Raidline self-test cartridge: the main CPU's program.
;
; A small game that drives every part of the board: both PPIs, the NMI,
; the tilemap with its column scroll, sprites, bullets, the star field, the
; blue background, the sound command latch and the switch banks. All of the
; frame's work happens in the NMI handler; the program itself only halts.

include 'hardware.inc'
include 'ram.inc'
include 'gfx.inc'
include 'sound_commands.inc'

        org 0x0000
reset:
        di
        ld sp, STACK_TOP
        jp start

        defs 0x0066-$, 0xFF
nmi:
        jp nmi_handler

start:
        ; No NMI until the machine is set up.
        xor a
        ld (LATCH_NMI), a
        ld a, PPI0_INPUTS
        ld (PPI0_CTRL), a
        ld a, PPI1_OUTPUTS
        ld (PPI1_CTRL), a
        xor a
        ld (SOUND_CTRL), a

        ; Work RAM, video RAM and object RAM start clean.
        ld hl, WORK_RAM
        ld de, WORK_RAM+1
        ld bc, 0x07FF
        ld (hl), 0
        ldir
        ld hl, VRAM
        ld de, VRAM+1
        ld bc, 0x03FF
        ld (hl), 0
        ldir
        ld hl, OBJRAM
        ld de, OBJRAM+1
        ld bc, 0x00FF
        ld (hl), 0
        ldir

        call read_switches
        ; Whatever is held at reset is not a fresh press.
        ld a, (IN0)
        ld (prev_in0), a
        ld a, (IN1)
        ld (prev_in1), a
        ld a, 0x5A
        ld (rng), a

        call set_row_colours
        call world_init
        call hud_init
        call attract_enter

        ld a, 1
        ld (LATCH_STARS), a
        ld (LATCH_NMI), a
idle:
        halt
        jr idle

; The switches are read once, here: a change on them shows after a reset.
; Bank 1 bits 1-0 arrive on IN1, bank 2 bits 3-1 on IN2.
read_switches:
        ld a, (IN1)
        and 3
        ld e, a
        ld d, 0
        ld hl, lives_table
        add hl, de
        ld a, (hl)
        ld (set_lives), a
        ld a, (IN2)
        rrca
        and 3
        ld (set_coinage), a
        ld e, a
        ld hl, coin_a_table
        add hl, de
        ld a, (hl)
        ld (coin_a_credits), a
        ld hl, coin_b_table
        add hl, de
        ld a, (hl)
        ld (coin_b_coins), a
        ret

lives_table:    db 3, 4, 5, 255
coin_a_table:   db 1, 2, 3, 4   ; credits for one coin A
coin_b_table:   db 2, 1, 3, 4   ; coins B for one credit

nmi_handler:
        push af
        push bc
        push de
        push hl
        push ix
        push iy
        ; A frame that runs long skips the next NMI instead of nesting.
        xor a
        ld (LATCH_NMI), a
        call commit
        call frame_work
        ld a, 1
        ld (LATCH_NMI), a
        pop iy
        pop ix
        pop hl
        pop de
        pop bc
        pop af
        retn

; First thing in the NMI, while the beam is in the vertical blank: hand the
; frame's sprites, bullets and scroll to the video circuit, and publish the
; game state that the last frame settled.
commit:
        ld hl, SHADOW
        ld de, OBJRAM
        ld bc, OBJ_USED
        ldir
        ld hl, game_score
        ld de, SCORE
        ld bc, 3
        ldir
        ld a, (flying)
        ld (SHIP_FLYING), a
        ld a, (ingame)
        ld (IN_GAME), a
        ret

frame_work:
        ld hl, frame
        inc (hl)
        call read_inputs
        call coins
        call send_sound
        call world_scroll
        call run_mode
        call award_points
        call build_objects
        call hud_update
        call port_monitor
        ret

run_mode:
        ld a, (mode)
        add a, a
        ld e, a
        ld d, 0
        ld hl, mode_table
        add hl, de
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
        jp (hl)

mode_table:
        dw attract_frame, ready_frame, play_frame, dying_frame, gameover_frame

; Reads the three ports, notes the controls operated since the last frame
; and shows the background blue while button 2 is held.
read_inputs:
        ld a, (IN0)
        ld (in0), a
        ld b, a
        ld a, (IN1)
        ld (in1), a
        ld a, (IN2)
        ld (in2), a
        ld a, b
        cpl
        ld c, a
        ld a, (prev_in0)
        and c
        ld (new0), a
        ld a, b
        ld (prev_in0), a
        ld a, (in1)
        ld b, a
        cpl
        ld c, a
        ld a, (prev_in1)
        and c
        ld (new1), a
        ld a, b
        ld (prev_in1), a

        ld a, (in0)
        cpl
        rrca
        and 1
        ld (LATCH_BLUE), a
        ret

; Coin A gives credits, coin B counts coins towards one, per the coinage
; switches read at reset.
coins:
        ld a, (new0)
        bit 7, a
        jr z, coins_b
        ld a, (coin_a_credits)
        call add_credits
        ld a, SND_COIN
        call queue_sound
coins_b:
        ld a, (new0)
        bit 6, a
        ret z
        ld a, SND_COIN
        call queue_sound
        ld hl, coinb_count
        inc (hl)
        ld a, (coin_b_coins)
        cp (hl)
        ret nz
        ld (hl), 0
        ld a, 1
        ; fall through

; Adds A (1-4) credits, stopping at 99.
add_credits:
        ld b, a
add_credits_loop:
        ld a, (credits)
        cp 0x99
        ret z
        add a, 1
        daa
        ld (credits), a
        djnz add_credits_loop
        ret

; Sound commands wait in a queue and leave one per frame, so that the sound
; CPU reads each one before the latch changes again. A full queue drops the
; command.
queue_sound:
        push hl
        push de
        push bc
        ld c, a
        ld a, (snd_tail)
        ld e, a
        inc a
        and 15
        ld b, a
        ld a, (snd_head)
        cp b
        jr z, queue_sound_full
        ld d, 0
        ld hl, sndq
        add hl, de
        ld (hl), c
        ld a, b
        ld (snd_tail), a
queue_sound_full:
        pop bc
        pop de
        pop hl
        ret

send_sound:
        ld a, (snd_tail)
        ld b, a
        ld a, (snd_head)
        cp b
        ret z
        ld e, a
        ld d, 0
        inc a
        and 15
        ld (snd_head), a
        ld hl, sndq
        add hl, de
        ld a, (hl)
        ld (last_snd), a
        ld (SOUND_CMD), a
        ; A falling edge on bit 3 of the control port raises the sound
        ; CPU's interrupt.
        ld a, SOUND_IRQ_BIT
        ld (SOUND_CTRL), a
        xor a
        ld (SOUND_CTRL), a
        ret

; Next pseudo-random byte in A.
random:
        ld a, (rng)
        ld b, a
        add a, a
        add a, a
        add a, b
        add a, 0x1B
        ld (rng), a
        ret

include 'text.asm'
include 'world.asm'
include 'attract.asm'
include 'play.asm'
include 'objects.asm'
