; A typical single-screen game kernel, the frame benchmark's workload: every visible line
; loads an asymmetric playfield (six PF writes), both players' graphics and the playfield
; colour from tables; the vertical blank places both players with the divide-by-15 loop and
; HMOVE at a position that moves every frame; the overscan runs about 1,300 cycles of "game
; logic" over RAM (262 lines). Row r shows table entry 191 - r.
    processor 6502
    include "console.inc"

FRAME   = $80
WORK    = $90

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    inc FRAME
    lda #$80
    sta COLUBK
    lda #$44
    sta COLUP0
    lda #$C6
    sta COLUP1
    WAIT_LINES 30
    lda FRAME           ; player 0 at 0..127, player 1 mirrored
    and #$7F
    ldx #0
    jsr Place
    lda FRAME
    eor #$7F
    and #$7F
    ldx #1
    jsr Place
    sta WSYNC
    sta HMOVE
    WAIT_LINES 3
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    ldy #191
.line
    sta WSYNC
    lda PF0Left,y
    sta PF0
    lda PF1Left,y
    sta PF1
    lda PF2Left,y
    sta PF2
    lda Gfx0,y
    sta GRP0
    lda Gfx1,y
    sta GRP1
    lda PFColour,y
    sta COLUPF
    lda PF0Right,y
    sta PF0
    lda PF1Right,y
    sta PF1
    lda PF2Right,y
    sta PF2
    dey
    bne .line
    sta WSYNC
    lda #2              ; overscan
    sta VBLANK
    lda #0
    sta PF0
    sta PF1
    sta PF2
    sta GRP0
    sta GRP1
    ldy #1              ; game logic: mix 64 bytes of RAM (about 1,300 cycles)
.mix
    ldx #63
.byte
    lda WORK,x
    adc FRAME
    eor Gfx0,x
    sta WORK,x
    dex
    bpl .byte
    dey
    bne .mix
    WAIT_LINES 12
    jmp Frame

; Places object X (0 player 0, 1 player 1) at column A with the divide-by-15 loop; takes two
; lines, the fine motion is applied by the HMOVE that follows.
Place
    PLACE_OBJECT
    rts

    ALIGN 256
PF0Left
.i  SET 0
    REPEAT 192
    .byte (.i * 16) & $F0
.i  SET .i + 1
    REPEND
    ALIGN 256
PF1Left
.i  SET 0
    REPEAT 192
    .byte (.i * 5) & $FF
.i  SET .i + 1
    REPEND
    ALIGN 256
PF2Left
.i  SET 0
    REPEAT 192
    .byte ((.i * 3) ^ $5A) & $FF
.i  SET .i + 1
    REPEND
    ALIGN 256
PF0Right
.i  SET 0
    REPEAT 192
    .byte ((.i / 4) * 16) & $F0
.i  SET .i + 1
    REPEND
    ALIGN 256
PF1Right
.i  SET 0
    REPEAT 192
    .byte (.i * 7) & $FF
.i  SET .i + 1
    REPEND
    ALIGN 256
PF2Right
.i  SET 0
    REPEAT 192
    .byte .i ^ $A5
.i  SET .i + 1
    REPEND
    ALIGN 256
Gfx0
.i  SET 0
    REPEAT 192
    .byte $FF ^ (((.i >> 3) & 1) * $C3)
.i  SET .i + 1
    REPEND
    ALIGN 256
Gfx1
.i  SET 0
    REPEAT 192
    .byte $66 ^ (((.i >> 4) & 1) * $E7)
.i  SET .i + 1
    REPEND
    ALIGN 256
PFColour
.i  SET 0
    REPEAT 192
    .byte (.i * 2) & $FE
.i  SET .i + 1
    REPEND

    ORG $FFFC
    .word Start
    .word Start
