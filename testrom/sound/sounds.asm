; The sounds. Each command starts one script on each of its voices:
; voices 0-2 are AY 0 channels A, B, C and voices 3-5 AY 1 channels A, B, C.
;
; A segment is two lines:
;   db flags, ticks, level, level change, noise period, envelope shape
;   dw tone period, period change, envelope period
; Flags pick tone, noise, envelope and the channel's filter code; a tick is
; about 1/58 s; the level is 4.4 fixed point and changes by a signed step
; each tick, as the period does. A tone of period P sounds at
; 1789772 / (16 P) Hz.

FILTER1: equ 0x10        ; 0.22 uF: dull
FILTER2: equ 0x20        ; 0.047 uF: soft
FILTER3: equ 0x30        ; both: a rumble

sound_table:
        dw 0, sounds_coin, sounds_bomb, sounds_hit, sounds_lost, sounds_start, sounds_laser, sounds_thud

sounds_coin:    db 2
                dw coin_tune
                db 0xFF
sounds_bomb:    db 1
                dw bomb_whistle
                db 0xFF
sounds_hit:     db 3
                dw hit_noise
                db 4
                dw hit_tone
                db 0xFF
sounds_lost:    db 3
                dw lost_noise
                db 4
                dw lost_tone
                db 5
                dw lost_rumble
                db 0xFF
sounds_start:   db 2
                dw start_tune
                db 5
                dw start_bass
                db 0xFF
sounds_laser:   db 0
                dw laser_zap
                db 0xFF
sounds_thud:    db 3
                dw thud_noise
                db 0xFF

; Laser: a square wave falling from 1398 Hz (period 80) by 16 periods a
; tick, fading out over ten ticks; unfiltered.
laser_zap:
        db SEG_TONE, 10, 0xF0, 0xF0, 0, 0
        dw 80, 16, 0
        db SEG_END

; Bomb: a whistle that falls for a second, softened.
bomb_whistle:
        db SEG_TONE|FILTER2, 60, 0xB0, 0, 0, 0
        dw 0x30, 2, 0
        db SEG_END

; Hit: a burst of noise under a decaying envelope, and a falling blip.
hit_noise:
        db SEG_NOISE|SEG_ENV|FILTER1, 24, 0, 0, 0x0F, 0x00
        dw 0, 0, 0x0900
        db SEG_END
hit_tone:
        db SEG_TONE|FILTER2, 10, 0xE0, 0xE8, 0, 0
        dw 0x100, 0x20, 0
        db SEG_END

; Bomb on the ground: a short, heavily filtered thump.
thud_noise:
        db SEG_NOISE|SEG_ENV|FILTER3, 16, 0, 0, 0x1F, 0x00
        dw 0, 0, 0x0600
        db SEG_END

; Ship lost: a long rumbling explosion with a falling scream over it.
lost_noise:
        db SEG_NOISE|SEG_ENV|FILTER3, 80, 0, 0, 0x1F, 0x00
        dw 0, 0, 0x1800
        db SEG_END
lost_tone:
        db SEG_TONE|FILTER2, 70, 0xF0, 0xFD, 0, 0
        dw 0x60, 0x10, 0
        db SEG_END
lost_rumble:
        db SEG_TONE|FILTER1, 60, 0xC0, 0xFE, 0, 0
        dw 0x300, 8, 0
        db SEG_END

; Coin: two bright notes, B5 and E6.
coin_tune:
        db SEG_TONE, 4, 0xD0, 0, 0, 0
        dw 113, 0, 0
        db SEG_TONE, 14, 0xD0, 0xF4, 0, 0
        dw 85, 0, 0
        db SEG_END

; Game start: a fanfare, C5 E5 G5 C6, over the same an octave lower.
start_tune:
        db SEG_TONE, 8, 0xE0, 0xF8, 0, 0
        dw 214, 0, 0
        db SEG_TONE, 8, 0xE0, 0xF8, 0, 0
        dw 170, 0, 0
        db SEG_TONE, 8, 0xE0, 0xF8, 0, 0
        dw 143, 0, 0
        db SEG_TONE, 30, 0xE0, 0xFC, 0, 0
        dw 107, 0, 0
        db SEG_END
start_bass:
        db SEG_TONE|FILTER1, 8, 0xF0, 0xF8, 0, 0
        dw 428, 0, 0
        db SEG_TONE|FILTER1, 8, 0xF0, 0xF8, 0, 0
        dw 340, 0, 0
        db SEG_TONE|FILTER1, 8, 0xF0, 0xF8, 0, 0
        dw 285, 0, 0
        db SEG_TONE|FILTER1, 30, 0xF0, 0xFC, 0, 0
        dw 214, 0, 0
        db SEG_END
