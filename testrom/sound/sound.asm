; Raidline self-test cartridge: the sound CPU's program.
;
; The main CPU's commands arrive with an interrupt (IM 1) and are read
; through AY 0's port A. Notes are paced by the timer on AY 0's port B.
; Six voices, one per channel of the two AY-3-8910s, each play a script of
; segments; every segment may change the channel's RC filter through the
; filter latch.

include 'sound_commands.inc'

SOUND_RAM:   equ 0x8000
SOUND_STACK: equ 0x8400
FILTER_LATCH: equ 0x9000  ; a write here latches address bits 0-11

; I/O ports: bit 6 AY 0 address, bit 7 AY 0 data, bit 4 AY 1 address,
; bit 5 AY 1 data.
AY0_ADDR:    equ 0x40
AY0_DATA:    equ 0x80
AY1_ADDR:    equ 0x10
AY1_DATA:    equ 0x20

AY_MIXER:    equ 7
AY_NOISE:    equ 6
AY_AMP:      equ 8
AY_ENV_LO:   equ 11
AY_ENV_HI:   equ 12
AY_ENV_SHAPE: equ 13
AY_PORT_A:   equ 14
AY_PORT_B:   equ 15
AY_ENV_AMP:  equ 0x10     ; amplitude follows the envelope

; Port B's top bit is a square wave of 5120 CPU cycles; six of its rising
; edges make one tick of the scripts, about 58 a second.
TICK_EDGES:  equ 6

; RAM
cmd_q:       equ SOUND_RAM+0x00   ; 16 commands
cmd_head:    equ SOUND_RAM+0x10
cmd_tail:    equ SOUND_RAM+0x11
filter:      equ SOUND_RAM+0x12   ; 2 bytes: the filter latch's 12 bits
mixer:       equ SOUND_RAM+0x14   ; 2 bytes: register 7 of each chip
timer_prev:  equ SOUND_RAM+0x16
voices:      equ SOUND_RAM+0x20   ; 6 voices of 16 bytes

VOICE_COUNT: equ 6
VOICE_SIZE:  equ 16
V_PTR:       equ 0    ; next segment (2 bytes), 0 when silent
V_FLAGS:     equ 2
V_PER:       equ 3    ; tone period (2 bytes)
V_DPER:      equ 5    ; added each tick (2 bytes)
V_VOL:       equ 7    ; amplitude, 4.4 fixed point
V_DVOL:      equ 8    ; added each tick, signed
V_TICKS:     equ 9    ; ticks left in the segment
V_CHIP:      equ 10   ; 0 or 1
V_CHAN:      equ 11   ; 0-2 within the chip

; Segment flags
SEG_TONE:    equ 0x01
SEG_NOISE:   equ 0x02
SEG_ENV:     equ 0x04
SEG_FILTER:  equ 0x30  ; RC filter code of the channel, bits 4-5
SEG_END:     equ 0x80

        org 0x0000
        di
        ld sp, SOUND_STACK
        im 1
        jp sound_start

        defs 0x0038-$, 0xFF
        jp sound_irq

        defs 0x0066-$, 0xFF
        retn

sound_start:
        ld hl, SOUND_RAM
        ld de, SOUND_RAM+1
        ld bc, 0x03FF
        ld (hl), 0
        ldir
        ; Silence: every channel's amplitude 0, tone and noise off, both
        ; I/O ports inputs (port A carries the command, port B the timer).
        ld d, 0
        call chip_init
        ld d, 1
        call chip_init
        ld a, 0x3F
        ld (mixer), a
        ld (mixer+1), a
        ld (FILTER_LATCH), a
        ld ix, voices
        ld b, 0
sound_voice_init:
        ld a, b
        ld c, 0
        cp 3
        jr c, sound_voice_chan
        sub 3
        inc c
sound_voice_chan:
        ld (ix+V_CHIP), c
        ld (ix+V_CHAN), a
        ld de, VOICE_SIZE
        add ix, de
        inc b
        ld a, b
        cp VOICE_COUNT
        jr nz, sound_voice_init
        ei
sound_loop:
        call wait_tick
        call take_commands
        call voices_tick
        jr sound_loop

chip_init:
        ld e, 0
chip_init_reg:
        xor a
        ld b, a
        ld a, e
        cp AY_MIXER
        jr nz, chip_init_write
        ld b, 0x3F
chip_init_write:
        ld a, b
        call ay_write
        inc e
        ld a, e
        cp AY_PORT_A
        jr nz, chip_init_reg
        ret

; Register E of chip D := A. The interrupt also selects AY 0's registers,
; so the pair of writes must not be split.
ay_write:
        push bc
        ld b, a
        ld a, d
        or a
        ld a, e
        di
        jr nz, ay_write_1
        out (AY0_ADDR), a
        ld a, b
        out (AY0_DATA), a
        ei
        pop bc
        ret
ay_write_1:
        out (AY1_ADDR), a
        ld a, b
        out (AY1_DATA), a
        ei
        pop bc
        ret

read_timer:
        di
        ld a, AY_PORT_B
        out (AY0_ADDR), a
        in a, (AY0_DATA)
        ei
        ret

wait_tick:
        ld b, TICK_EDGES
wait_tick_loop:
        call read_timer
        and 0x80
        ld hl, timer_prev
        ld c, (hl)
        ld (hl), a
        jr z, wait_tick_loop
        ld a, c
        or a
        jr nz, wait_tick_loop
        djnz wait_tick_loop
        ret

; The main CPU has latched a command: read it and queue it.
sound_irq:
        push af
        push hl
        push de
        ld a, AY_PORT_A
        out (AY0_ADDR), a
        in a, (AY0_DATA)
        ld d, a
        ld a, (cmd_tail)
        ld e, a
        inc a
        and 15
        ld hl, cmd_head
        cp (hl)
        jr z, sound_irq_done
        ld (cmd_tail), a
        ld a, d
        ld d, 0
        ld hl, cmd_q
        add hl, de
        ld (hl), a
sound_irq_done:
        pop de
        pop hl
        pop af
        ei
        reti

take_commands:
        ld a, (cmd_tail)
        ld b, a
        ld a, (cmd_head)
        cp b
        ret z
        ld e, a
        inc a
        and 15
        ld (cmd_head), a
        ld d, 0
        ld hl, cmd_q
        add hl, de
        ld a, (hl)
        call start_sound
        jr take_commands

; Starts the voices of command A; unknown commands are ignored.
start_sound:
        or a
        ret z
        cp SND_LAST+1
        ret nc
        add a, a
        ld e, a
        ld d, 0
        ld hl, sound_table
        add hl, de
        ld a, (hl)
        inc hl
        ld h, (hl)
        ld l, a
start_sound_voice:
        ld a, (hl)
        cp 0xFF
        ret z
        inc hl
        ld e, (hl)
        inc hl
        ld d, (hl)
        inc hl
        ; Voice A plays the script at DE from its next tick.
        push hl
        add a, a
        add a, a
        add a, a
        add a, a
        ld c, a
        ld b, 0
        ld ix, voices
        add ix, bc
        ld (ix+V_PTR), e
        ld (ix+V_PTR+1), d
        ld (ix+V_TICKS), 0
        pop hl
        jr start_sound_voice

voices_tick:
        ld ix, voices
        ld b, VOICE_COUNT
voices_tick_loop:
        push bc
        call voice_tick
        ld de, VOICE_SIZE
        add ix, de
        pop bc
        djnz voices_tick_loop
        ret

voice_tick:
        ld l, (ix+V_PTR)
        ld h, (ix+V_PTR+1)
        ld a, h
        or l
        ret z
        ld a, (ix+V_TICKS)
        or a
        call z, voice_segment
        ld a, (ix+V_PTR+1)
        or (ix+V_PTR)
        ret z
        ld d, (ix+V_CHIP)
        ; Tone period, registers 2c and 2c + 1.
        ld a, (ix+V_CHAN)
        add a, a
        ld e, a
        ld a, (ix+V_PER)
        call ay_write
        inc e
        ld a, (ix+V_PER+1)
        call ay_write
        ; Amplitude: the envelope, or the level in the top four bits.
        ld a, (ix+V_CHAN)
        add a, AY_AMP
        ld e, a
        ld a, (ix+V_FLAGS)
        and SEG_ENV
        ld a, AY_ENV_AMP
        jr nz, voice_tick_amp
        ld a, (ix+V_VOL)
        rrca
        rrca
        rrca
        rrca
        and 15
voice_tick_amp:
        call ay_write
        ; Slide the period and the level.
        ld l, (ix+V_PER)
        ld h, (ix+V_PER+1)
        ld e, (ix+V_DPER)
        ld d, (ix+V_DPER+1)
        add hl, de
        ld (ix+V_PER), l
        ld (ix+V_PER+1), h
        ld a, (ix+V_DVOL)
        or a
        jp m, voice_tick_down
        add a, (ix+V_VOL)
        jr c, voice_tick_top
        cp 0xF1
        jr c, voice_tick_vol
voice_tick_top:
        ld a, 0xF0
        jr voice_tick_vol
voice_tick_down:
        add a, (ix+V_VOL)
        jr c, voice_tick_vol
        xor a
voice_tick_vol:
        ld (ix+V_VOL), a
        dec (ix+V_TICKS)
        ret

; Loads the segment at HL into voice IX, or silences the voice at the end
; of its script.
voice_segment:
        ld a, (hl)
        bit 7, a
        jr nz, voice_off
        ld (ix+V_FLAGS), a
        inc hl
        ld a, (hl)
        ld (ix+V_TICKS), a
        inc hl
        ld a, (hl)
        ld (ix+V_VOL), a
        inc hl
        ld a, (hl)
        ld (ix+V_DVOL), a
        inc hl
        ld d, (ix+V_CHIP)
        ; Noise period, shared by the chip's three channels.
        ld a, (ix+V_FLAGS)
        and SEG_NOISE
        ld a, (hl)
        inc hl
        jr z, voice_segment_shape
        ld e, AY_NOISE
        call ay_write
voice_segment_shape:
        ld c, (hl)
        inc hl
        ld a, (hl)
        ld (ix+V_PER), a
        inc hl
        ld a, (hl)
        ld (ix+V_PER+1), a
        inc hl
        ld a, (hl)
        ld (ix+V_DPER), a
        inc hl
        ld a, (hl)
        ld (ix+V_DPER+1), a
        inc hl
        ; Envelope period and shape; writing the shape restarts it.
        ld a, (ix+V_FLAGS)
        and SEG_ENV
        jr z, voice_segment_next
        ld e, AY_ENV_LO
        ld a, (hl)
        call ay_write
        inc hl
        inc e
        ld a, (hl)
        call ay_write
        dec hl
        inc e
        ld a, c
        call ay_write
voice_segment_next:
        inc hl
        inc hl
        ld (ix+V_PTR), l
        ld (ix+V_PTR+1), h
        ld a, (ix+V_FLAGS)
        call voice_mixer
        ld a, (ix+V_FLAGS)
        rrca
        rrca
        rrca
        rrca
        and 3
        jp voice_filter

voice_off:
        xor a
        ld (ix+V_PTR), a
        ld (ix+V_PTR+1), a
        ld (ix+V_FLAGS), a
        ld d, (ix+V_CHIP)
        ld a, (ix+V_CHAN)
        add a, AY_AMP
        ld e, a
        xor a
        call ay_write
        xor a
        call voice_mixer
        xor a
        jp voice_filter

; Tone and noise of the voice's channel on or off, per flags A.
voice_mixer:
        ld c, a
        ld a, (ix+V_CHAN)
        ld b, a
        ; B = the channel's tone bit, C = its noise bit in register 7.
        ld a, 1
        inc b
voice_mixer_shift:
        dec b
        jr z, voice_mixer_bits
        add a, a
        jr voice_mixer_shift
voice_mixer_bits:
        ld b, a
        add a, a
        add a, a
        add a, a
        ld e, a
        ld a, c
        ld c, e
        ld e, a
        ld hl, mixer
        ld a, (ix+V_CHIP)
        or a
        jr z, voice_mixer_chip
        inc hl
voice_mixer_chip:
        ; Set both bits (off), then clear the ones the flags enable.
        ld a, b
        or c
        or (hl)
        bit 0, e
        jr z, voice_mixer_noise
        xor b
voice_mixer_noise:
        bit 1, e
        jr z, voice_mixer_write
        xor c
voice_mixer_write:
        and 0x3F
        ld (hl), a
        ld d, (ix+V_CHIP)
        ld e, AY_MIXER
        jp ay_write

; The voice's channel gets RC filter code A (0 none, 1-3 more and more
; low-pass); the latch takes the new 12 bits at once.
voice_filter:
        ld c, a
        ld a, (ix+V_CHIP)
        add a, a
        add a, a
        add a, (ix+V_CHAN)
        ld e, a
        ld d, 0
        ld hl, filter_shift
        add hl, de
        ld b, (hl)
        ld hl, 3
        ld e, c
        ld d, 0
        inc b
voice_filter_shift:
        dec b
        jr z, voice_filter_set
        add hl, hl
        ex de, hl
        add hl, hl
        ex de, hl
        jr voice_filter_shift
voice_filter_set:
        ; HL = the channel's mask, DE = its new code, in place.
        ld a, l
        cpl
        ld b, a
        ld a, (filter)
        and b
        or e
        ld (filter), a
        ld a, h
        cpl
        ld b, a
        ld a, (filter+1)
        and b
        or d
        and 0x0F
        ld (filter+1), a
        ld h, a
        ld a, (filter)
        ld l, a
        ld de, FILTER_LATCH
        add hl, de
        ld (hl), a
        ret

; Bit position of each channel's filter code in the latch: AY 0 A, B, C
; at 6, 8, 10; AY 1 A, B, C at 0, 2, 4. Indexed by chip * 4 + channel.
filter_shift:
        db 6, 8, 10, 0
        db 0, 2, 4, 0

include 'sounds.asm'
