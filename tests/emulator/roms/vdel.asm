; Vertical delay of player 0 and the ball (P0 at column 48, GRP0=$FF; ball at column 77,
; 4 wide), with VDELP0 and VDELBL set before row 0:
;   row   0  GRP0=$FF, ENABL on: nothing shows (the delayed copies are 0)
;   row  32  GRP1 written: the delayed copies take GRP0 and ENABL, P0 and the ball show
;   row  64  GRP0=0: P0 still shows the delayed $FF
;   row  96  VDELP0=0: P0 shows GRP0=0, gone
;   row 128  ENABL off: the ball still shows its delayed copy
;   row 160  VDELBL=0: the ball is gone
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    WAIT_LINES 36
    lda #$80
    sta COLUBK
    lda #$1E
    sta COLUPF
    lda #$44
    sta COLUP0
    lda #$20
    sta CTRLPF
    lda #1
    sta VDELP0
    sta VDELBL
    lda #0
    sta GRP0
    sta ENABL
    sta GRP1            ; delayed GRP0 and ENABL = 0
    sta WSYNC           ; line 37
    SLEEP 34
    sta RESP0           ; cycle 37: column 48
    SLEEP 7
    sta RESBL           ; cycle 47: column 77
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    lda #$FF
    sta GRP0
    lda #2
    sta ENABL
    WAIT_LINES 32
    lda #0              ; row 32
    sta GRP1
    WAIT_LINES 32
    lda #0              ; row 64
    sta GRP0
    WAIT_LINES 32
    lda #0              ; row 96
    sta VDELP0
    WAIT_LINES 32
    lda #0              ; row 128
    sta ENABL
    WAIT_LINES 32
    lda #0              ; row 160
    sta VDELBL
    WAIT_LINES 32
    lda #2              ; row 192: overscan
    sta VBLANK
    WAIT_LINES 28
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
