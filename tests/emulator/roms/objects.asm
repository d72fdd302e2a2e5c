; Players, missiles and the ball: positioning and fine motion (row = frame line - 38).
;   line 36   RESP1 and RESM1 in horizontal blank (columns 3 and 2), RESP0 at cycle 37
;             (column 48), RESBL at cycle 47 (column 77), RESM0 at cycle 55 (column 101)
;   rows   0- 31  P0 GRP0=$FF, P1 GRP1=$81, M0, M1, ball 4 wide
;   rows  32- 63  HMOVE at cycle 3: P0 -7, P1 +8, M0 +1, M1 0, BL -1; row 32 has the
;                 8-pixel HMOVE blank
;   rows  64- 95  NUSIZ0=$23 (three close copies, missile 4 wide), NUSIZ1=$05 (double)
;   rows  96-127  HMOVE at cycle 30 with HMP0=$70: nothing moves, no blank
;   rows 128-191  background only
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    WAIT_LINES 35
    lda #$80
    sta COLUBK
    lda #$1E
    sta COLUPF
    lda #$44
    sta COLUP0
    lda #$C6
    sta COLUP1
    lda #$20            ; ball 4 wide
    sta CTRLPF
    sta WSYNC           ; line 36
    sta RESP1           ; cycle 3
    sta RESM1           ; cycle 6
    SLEEP 28
    sta RESP0           ; cycle 37
    SLEEP 7
    sta RESBL           ; cycle 47
    SLEEP 5
    sta RESM0           ; cycle 55
    sta WSYNC           ; line 37
    lda #0              ; a NUSIZ write shows the first copies again
    sta NUSIZ0
    sta NUSIZ1
    lda #$70
    sta HMP0
    lda #$80
    sta HMP1
    lda #$F0
    sta HMM0
    lda #$10
    sta HMBL
    lda #$FF
    sta GRP0
    lda #$81
    sta GRP1
    lda #2
    sta ENAM0
    sta ENAM1
    sta ENABL
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    WAIT_LINES 31
    sta WSYNC           ; row 32
    sta HMOVE           ; cycle 3
    sta HMCLR
    WAIT_LINES 32
    lda #$23            ; row 64
    sta NUSIZ0
    lda #$05
    sta NUSIZ1
    lda #$70
    sta HMP0
    WAIT_LINES 31
    sta WSYNC           ; row 96
    SLEEP 27
    sta HMOVE           ; cycle 30
    sta HMCLR
    WAIT_LINES 32
    lda #0              ; row 128
    sta GRP0
    sta GRP1
    sta ENAM0
    sta ENAM1
    sta ENABL
    WAIT_LINES 64
    lda #2              ; row 192: overscan
    sta VBLANK
    WAIT_LINES 28
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
