; The RAM-I/O-timer chip. In line 20 the program starts the 8-cycle timer with 10 and reads
; it back at known cycles after that write (k = cycles from the write to the read):
;   $80 INTIM  k=4   $81 INTIM  k=41   $82 TIMINT k=82 (just expired)
;   $83 INTIM  k=89 (first read after expiry)   $84 TIMINT after that read
; then the ports: $85 SWCHA, $86 SWCHB, $87 INPT4, $88 INPT5, $89 SWACNT after writing $F0,
; $8A SWBCNT.
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    WAIT_LINES 19
    sta WSYNC           ; line 20, cycle 0
    lda #10             ; 2
    sta TIM8T           ; 6: the write
    lda INTIM           ; 10
    sta $80             ; 13
    SLEEP 30            ; 43
    lda INTIM           ; 47
    sta $81             ; 50
    SLEEP 34            ; 84
    lda TIMINT          ; 88
    sta $82             ; 91
    lda INTIM           ; 95
    sta $83             ; 98
    lda TIMINT          ; 102
    sta $84
    sta WSYNC           ; line 22
    lda SWCHA
    sta $85
    lda SWCHB
    sta $86
    lda INPT4
    sta $87
    lda INPT5
    sta $88
    lda #$F0
    sta SWACNT
    lda SWACNT
    sta $89
    lda #0
    sta SWACNT
    lda SWBCNT
    sta $8A
    WAIT_LINES 15
    sta WSYNC           ; line 38 = row 0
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
