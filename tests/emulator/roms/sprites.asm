; A multi-sprite kernel: six bands down the screen, each showing its own pair of sprites made
; from the two players. At the top of each band both players are placed again with the
; divide-by-15 loop and HMOVE, with the band's copies (NUSIZ) and background colour; then 20
; lines draw the two shapes, player 0 changing colour on every line. Side walls in a reflected
; playfield frame the bands, a ground of solid playfield lies below them. The vertical blank
; moves every sprite by its own speed (262 lines).
    processor 6502
    include "console.inc"

FRAME   = $80
BAND    = $81
LINE    = $82           ; a loop count
POS0    = $90           ; six columns of player 0, one per band
POS1    = $98           ; six columns of player 1

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    lda #43             ; 37 lines of vertical blank under the timer
    sta TIM64T
    inc FRAME
    ldx #5              ; band x: player 0 at 8 + (FRAME * (x + 1) + 23 x) mod 128,
.move                   ; player 1 at 143 minus that
    lda BandOffset,x
    ldy #0
.times
    clc
    adc FRAME
    iny
    sty LINE
    cpx LINE
    bcs .times
    and #$7F
    clc
    adc #8
    sta POS0,x
    lda #143
    sec
    sbc POS0,x
    sta POS1,x
    dex
    bpl .move
    lda #$01            ; reflected walls
    sta CTRLPF
    lda #$0E
    sta COLUPF
    lda #$C6
    sta COLUP1
    WAIT_TIMER
    sta WSYNC
    lda #0
    sta VBLANK
    lda #$10
    sta PF0

; ---- six bands of 4 + 20 + 1 lines, the first one ending the vertical blank's line
    ldx #0
.band
    stx BAND
    lda POS0,x
    ldx #0
    jsr Place
    ldx BAND
    lda POS1,x
    ldx #1
    jsr Place
    sta HMOVE
    ldx BAND
    lda BandCopies,x
    sta NUSIZ0
    sta NUSIZ1
    lda BandColour,x
    sta COLUBK
    ldy #19
.sprite
    sta WSYNC
    lda Shape0,y
    sta GRP0
    lda Shape1,y
    sta GRP1
    lda Rainbow,y
    sta COLUP0
    dey
    bpl .sprite
    sta WSYNC
    lda #0
    sta GRP0
    sta GRP1
    sta HMCLR
    ldx BAND
    inx
    cpx #6
    bne .band

; ---- the ground
    sta WSYNC
    lda #$F0
    sta PF0
    lda #$FF
    sta PF1
    sta PF2
    lda #$D4
    sta COLUPF
    lda #$00
    sta COLUBK
    WAIT_LINES 42

; ---- overscan
    sta WSYNC
    lda #2
    sta VBLANK
    lda #0
    sta PF0
    sta PF1
    sta PF2
    lda #34
    sta TIM64T
    WAIT_TIMER
    jmp Frame

; Places object X (0 player 0, 1 player 1) at column 8-135 (A) with the divide-by-15 loop on
; a line of its own, from the end of the line it is called on to the end of the next. The fine
; motion is applied by the HMOVE that follows.
Place
    PLACE_OBJECT
    sta WSYNC
    rts

BandOffset
    .byte 0, 23, 46, 69, 92, 115
BandCopies
    .byte $00, $01, $05, $02, $07, $03
BandColour
    .byte $90, $92, $94, $96, $A2, $A4
Shape0
    .byte $18, $3C, $7E, $FF, $DB, $FF, $7E, $3C, $18, $00
    .byte $18, $3C, $66, $C3, $C3, $66, $3C, $18, $00, $00
Shape1
    .byte $81, $42, $24, $18, $18, $24, $42, $81, $00, $00
    .byte $FF, $81, $BD, $A5, $A5, $BD, $81, $FF, $00, $00
Rainbow
    .byte $1E, $2C, $3A, $48, $56, $64, $72, $80, $9E, $AC
    .byte $BA, $C8, $D6, $E4, $F2, $0E, $1C, $2A, $38, $46

    ORG $FFFC
    .word Start
    .word Start
