; Sound registers: in line 10 of every frame, five cycles apart, AUDC0=4 AUDF0=0 AUDV0=15
; (a square wave at half the generator rate, volume 120) and AUDC1=0 AUDV1=8 AUDF1=3
; (channel 1 held at 64).
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    WAIT_LINES 9
    sta WSYNC           ; line 10
    lda #4
    sta AUDC0           ; cycle 5
    lda #0
    sta AUDF0           ; 10
    lda #15
    sta AUDV0           ; 15
    lda #0
    sta AUDC1           ; 20
    lda #8
    sta AUDV1           ; 25
    lda #3
    sta AUDF1           ; 30
    WAIT_LINES 27
    sta WSYNC           ; line 38 = row 0
    lda #$0E
    sta COLUBK
    lda #0
    sta VBLANK
    WAIT_LINES 192
    lda #2              ; row 192: overscan
    sta VBLANK
    WAIT_LINES 28
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
