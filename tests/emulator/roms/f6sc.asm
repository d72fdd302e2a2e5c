; F6SC bank switching with cartridge RAM (four 4 KB banks, RAM written at $F000-$F07F and read
; at $F080-$F0FF; the console starts in bank 0). At power-on bank 0 stores the four band
; colours $24, $46, $88, $C8 in cartridge RAM; bank n draws rows 48n to 48n+47 with COLUBK read
; back from RAM byte n. Slot m at $FF00+16m reads hotspot $1FF6+m; the jump after it is
; fetched from bank m and enters that bank's code. No bank uses its first 256 bytes.
    processor 6502
    include "console.inc"

    MAC SLOTS                   ; {1} file offset of the bank, {2} its entry, {3} reset
    ORG {1}+$0F00
    RORG $FF00
    lda $1FF6
    jmp {2}
    ORG {1}+$0F10
    RORG $FF10
    lda $1FF7
    jmp {2}
    ORG {1}+$0F20
    RORG $FF20
    lda $1FF8
    jmp {2}
    ORG {1}+$0F30
    RORG $FF30
    lda $1FF9
    jmp {2}
    ORG {1}+$0FFC
    RORG $FFFC
    .word {3}
    .word {3}
    ENDM

    MAC BAND                    ; {1} band number, {2} the slot that follows
    lda $F080+{1}
    sta COLUBK
    WAIT_LINES 48
    jmp {2}
    ENDM

    SEG bank0
    ORG $0000
    RORG $F000
    ds 256, 0
Start
    CLEAR_MACHINE
    lda #$24
    sta $F000
    lda #$46
    sta $F001
    lda #$88
    sta $F002
    lda #$C8
    sta $F003
Frame
    VERTICAL_SYNC
    WAIT_LINES 37
    lda $F080
    sta COLUBK
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    WAIT_LINES 48
    jmp $FF10
    SLOTS $0000, Frame, Start

    SEG bank1
    ORG $1100
    RORG $F100
Band1
    BAND 1, $FF20
    SLOTS $1000, Band1, $FF00

    SEG bank2
    ORG $2100
    RORG $F100
Band2
    BAND 2, $FF30
    SLOTS $2000, Band2, $FF00

    SEG bank3
    ORG $3100
    RORG $F100
Band3
    lda $F083
    sta COLUBK
    WAIT_LINES 48
    lda #2              ; row 192: overscan
    sta VBLANK
    WAIT_LINES 28
    jmp $FF00
    SLOTS $3000, Band3, $FF00
