; Playfield modes and priority, in five bands of scan lines (row = frame line - 38):
;   rows   0- 47  PF0=$10 PF1=$80 PF2=$01, copied to the right half
;   rows  48- 95  the same, reflected
;   rows  96-143  score mode: left half in COLUP0, right half in COLUP1
;   rows 144-167  player 0 (GRP0=$FF at column 48) over the playfield
;   rows 168-191  playfield priority: the playfield covers the player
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
    lda #$C6
    sta COLUP1
    lda #$10
    sta PF0
    lda #$80
    sta PF1
    lda #$01
    sta PF2
    lda #0
    sta CTRLPF
    sta GRP0
    sta WSYNC           ; line 37: player 0 to column 48
    SLEEP 34
    sta RESP0
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    WAIT_LINES 48
    lda #1              ; row 48: reflection
    sta CTRLPF
    WAIT_LINES 48
    lda #2              ; row 96: score mode
    sta CTRLPF
    WAIT_LINES 48
    lda #0              ; row 144: player above the playfield
    sta CTRLPF
    lda #$FF
    sta GRP0
    WAIT_LINES 24
    lda #4              ; row 168: playfield above the player
    sta CTRLPF
    WAIT_LINES 24
    lda #2              ; row 192: overscan
    sta VBLANK
    lda #0
    sta GRP0
    WAIT_LINES 28
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
