; Collision latches. Rows 0-15 show P0 (48-55), P1 (54-61), M0 (101), M1 (56), the ball (50)
; and PF2=$01 (48-51, 128-131); the rest of the frame is empty. In the overscan the eight
; collision registers are stored at $80-$87; CXCLR runs before row 0 of every frame.
; Overlaps: P0-P1, P0-PF, P0-BL, M1-P1, BL-PF.
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    WAIT_LINES 33
    lda #$80
    sta COLUBK
    lda #$1E
    sta COLUPF
    lda #$44
    sta COLUP0
    lda #$C6
    sta COLUP1
    sta WSYNC           ; line 34
    SLEEP 34
    sta RESP0           ; cycle 37: column 48
    sta WSYNC           ; line 35
    SLEEP 35
    sta RESBL           ; cycle 38: column 50
    sta WSYNC           ; line 36
    SLEEP 36
    sta RESP1           ; cycle 39: column 54
    sta WSYNC           ; line 37
    SLEEP 37
    sta RESM1           ; cycle 40: column 56
    SLEEP 12
    sta RESM0           ; cycle 55: column 101
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    sta CXCLR
    lda #$FF
    sta GRP0
    sta GRP1
    lda #$01
    sta PF2
    lda #2
    sta ENAM0
    sta ENAM1
    sta ENABL
    WAIT_LINES 16
    lda #0              ; row 16
    sta GRP0
    sta GRP1
    sta PF2
    sta ENAM0
    sta ENAM1
    sta ENABL
    WAIT_LINES 176
    lda #2              ; row 192: overscan
    sta VBLANK
    lda CXM0P
    sta $80
    lda CXM1P
    sta $81
    lda CXP0FB
    sta $82
    lda CXP1FB
    sta $83
    lda CXM0FB
    sta $84
    lda CXM1FB
    sta $85
    lda CXBLPF
    sta $86
    lda CXPPMM
    sta $87
    WAIT_LINES 28
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
