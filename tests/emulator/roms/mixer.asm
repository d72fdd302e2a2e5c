; Register writes at scattered moments: the 192 lines after line 38 are one loop of
; pseudo-random writes (register from a shift-register sequence, value from a table) without
; WSYNC, so that writes to the objects, the playfield, the colours, the motion, the delays and
; the sound land at every cycle of the line. The loop ends by the timer; 262 lines or so.
    processor 6502
    include "console.inc"

SEED    = $80
FRAMES  = $81

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
    lda #$A7
    sta SEED
Frame
    VERTICAL_SYNC
    inc FRAMES
    WAIT_LINES 37
    sta WSYNC           ; line 38
    lda #0
    sta VBLANK
    lda #228            ; 192 lines of 76 cycles in 64-cycle intervals
    sta TIM64T
    ldy FRAMES
.write
    lda SEED            ; 8-bit Galois shift register, period 255
    asl
    bcc .keep
    eor #$1D
.keep
    sta SEED
    and #63
    tax
    lda Registers,x
    tax
    lda Values,y
    iny
    sta $00,x
    lda INTIM
    bne .write
    sta WSYNC
    lda #2              ; overscan
    sta VBLANK
    WAIT_LINES 28
    jmp Frame

; Weighted by repetition: graphics, playfield and positions change most often.
Registers
    .byte NUSIZ0, NUSIZ1, COLUP0, COLUP1, COLUPF, COLUBK, CTRLPF, REFP0
    .byte REFP1,  PF0,    PF1,    PF2,    RESP0,  RESP1,  RESM0,  RESM1
    .byte RESBL,  AUDC0,  AUDF0,  AUDV0,  AUDV1,  GRP0,   GRP1,   ENAM0
    .byte ENAM1,  ENABL,  HMP0,   HMP1,   HMM0,   HMM1,   HMBL,   VDELP0
    .byte VDELP1, VDELBL, RESMP0, RESMP1, HMOVE,  HMCLR,  CXCLR,  $2D
    .byte GRP0,   GRP1,   GRP0,   GRP1,   PF0,    PF1,    PF2,    PF1
    .byte PF2,    ENAM0,  ENAM1,  ENABL,  HMOVE,  HMOVE,  RESP0,  RESP1
    .byte RESBL,  RESM0,  COLUBK, COLUPF, NUSIZ0, NUSIZ1, CTRLPF, GRP0

    ALIGN 256
Values
.v  SET 91
    REPEAT 256
.v  SET (.v * 141 + 59) & $FF
    .byte .v
    REPEND

    ORG $FFFC
    .word Start
    .word Start
