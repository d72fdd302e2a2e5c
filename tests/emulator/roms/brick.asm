; A brick game's frame, written the way such games draw one: the vertical blank moves the ball
; and the bat and places them with the divide-by-15 loop under a timer; a two-digit score for
; each side in the playfield's score colours, the digits' rows from a table (PF1 at the start
; and the middle of each line); six bands of bricks in a reflected playfield, each band with
; its own colour and bricks from RAM; the ball (ENABL) from a line compare on every line; the
; bat (player 0, double width) over the bottom lines; the overscan reads the ball's
; collision with the bricks and knocks one out every 16 frames (262 lines).
    processor 6502
    include "console.inc"

FRAME   = $80
BALLX   = $81
BALLY   = $82
BALLDX  = $83
BALLDY  = $84
BATX    = $85
SCORE   = $86           ; two BCD digits, left side
HITS    = $87           ; two BCD digits, right side
TEMP    = $88
LEFTD   = $89           ; digit table offsets of the score's four digits
LEFTU   = $8A
RIGHTD  = $8B
RIGHTU  = $8C
LEFTPF  = $8D
RIGHTPF = $8E
BRICKS  = $90           ; PF0, PF1, PF2 of each of the six bands

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
    ldx #17
.fill
    lda #$FF
    sta BRICKS,x
    dex
    bpl .fill
    lda #40
    sta BALLX
    lda #60
    sta BALLY
    lda #1
    sta BALLDX
    sta BALLDY
    lda #64
    sta BATX
Frame
    VERTICAL_SYNC
    lda #43             ; 37 lines of vertical blank under the timer
    sta TIM64T
    inc FRAME
    jsr MoveBall
    lda FRAME           ; the bat sweeps to and fro
    and #$7F
    cmp #$40
    bcc .batRight
    eor #$7F
.batRight
    clc
    adc #32
    sta BATX
    jsr Digits
    lda BATX
    ldx #0
    jsr Place
    lda BALLX
    ldx #4
    jsr Place
    sta WSYNC
    sta HMOVE
    lda #$05            ; bat double width
    sta NUSIZ0
    lda #$00
    sta COLUBK
    lda #$1C
    sta COLUP0
    lda #$44
    sta COLUP1
    WAIT_TIMER
    sta WSYNC
    lda #0
    sta VBLANK

; ---- score: 5 digit rows of 2 lines, in the score colours, each after 2 lines that look up
; its left and right PF1
    lda #$02
    sta CTRLPF
    ldy #0
.score
    sta WSYNC
    lda #0
    sta PF1
    tya
    clc
    adc LEFTD
    tax
    lda DigitTens,x
    sta TEMP
    tya
    clc
    adc LEFTU
    tax
    lda DigitUnits,x
    ora TEMP
    sta LEFTPF
    sta WSYNC
    tya
    clc
    adc RIGHTD
    tax
    lda DigitTens,x
    sta TEMP
    tya
    clc
    adc RIGHTU
    tax
    lda DigitUnits,x
    ora TEMP
    sta RIGHTPF
    ldx #2
.scoreLine
    sta WSYNC
    lda LEFTPF
    sta PF1             ; before the left half's PF1 shows
    SLEEP 33
    lda RIGHTPF
    sta PF1             ; cycle 45: after the left half's PF1, before the right half's
    dex
    bne .scoreLine
    iny
    cpy #5
    bne .score

; ---- six bands of 8 lines of bricks
    sta WSYNC
    lda #0
    sta PF1
    lda #$31            ; reflected, ball 8 wide
    sta CTRLPF
    ldx #0              ; brick byte index
    ldy #0              ; band
.band
    sta WSYNC
    lda BRICKS,x
    sta PF0
    lda BRICKS+1,x
    sta PF1
    lda BRICKS+2,x
    sta PF2
    lda BandColour,y
    sta COLUPF
    lda #7
    sta TEMP
.brickLine
    sta WSYNC
    lda #0
    sta ENABL
    dec TEMP
    bne .brickLine
    inx
    inx
    inx
    iny
    cpy #6
    bne .band
    sta WSYNC
    lda #0
    sta PF0
    sta PF1
    sta PF2

; ---- open field: the ball on its lines
    ldy #107
.field
    sta WSYNC
    tya
    sec
    sbc BALLY
    cmp #4
    lda #0
    bcs .noBall
    lda #2
.noBall
    sta ENABL
    dey
    bne .field
    sta WSYNC
    lda #0
    sta ENABL

; ---- the bat
    ldy #7
.bat
    sta WSYNC
    lda BatShape,y
    sta GRP0
    dey
    bpl .bat
    sta WSYNC
    lda #0
    sta GRP0
    WAIT_LINES 6

; ---- overscan: the collision of the ball with the bricks, and a brick knocked out
    sta WSYNC
    lda #2
    sta VBLANK
    lda #35
    sta TIM64T
    bit CXBLPF
    bpl .noHit
    sed
    lda HITS
    clc
    adc #1
    sta HITS
    cld
.noHit
    sta CXCLR
    lda FRAME
    and #$0F
    bne .keep
    lda FRAME           ; brick byte (FRAME / 16) mod 18 loses its lowest bit left
    lsr
    lsr
    lsr
    lsr
.mod
    cmp #18
    bcc .modDone
    sbc #18
    bcs .mod
.modDone
    tax
    lda BRICKS,x
    asl
    sta BRICKS,x
    sed
    lda SCORE
    clc
    adc #1
    sta SCORE
    cld
.keep
    WAIT_TIMER
    jmp Frame

; Bounces the ball inside columns 8..150 and rows 4..104.
MoveBall
    lda BALLX
    clc
    adc BALLDX
    sta BALLX
    cmp #150
    bcc .xLow
    lda #$FF
    sta BALLDX
.xLow
    cmp #8
    bcs .xDone
    lda #1
    sta BALLDX
.xDone
    lda BALLY
    clc
    adc BALLDY
    sta BALLY
    cmp #104
    bcc .yLow
    lda #$FF
    sta BALLDY
.yLow
    cmp #4
    bcs .yDone
    lda #1
    sta BALLDY
.yDone
    rts

; The digit table offsets of the two scores' digits (digit * 5).
Digits
    lda SCORE
    jsr Split
    stx LEFTD
    sta LEFTU
    lda HITS
    jsr Split
    stx RIGHTD
    sta RIGHTU
    rts

; A BCD byte to the table offsets of its digits: tens in X, units in A.
Split
    pha
    and #$0F
    sta TEMP
    asl
    asl
    adc TEMP
    tay
    pla
    lsr
    lsr
    lsr
    lsr
    sta TEMP
    asl
    asl
    adc TEMP
    tax
    tya
    rts

; Places object X (0 player 0, 4 the ball) at column A with the divide-by-15 loop; the fine
; motion is applied by the HMOVE that follows.
Place
    PLACE_OBJECT
    rts

BandColour
    .byte $42, $36, $1A, $C8, $96, $64
BatShape
    .byte $3C, $7E, $FF, $FF, $FF, $FF, $7E, $3C

    ALIGN 256
; Digits 0-9, five rows each, the left digit in bits 7-4 and the right one in bits 3-0
; after the tens and units are combined.
DigitTens
    .byte $E0, $A0, $A0, $A0, $E0
    .byte $40, $C0, $40, $40, $E0
    .byte $E0, $20, $E0, $80, $E0
    .byte $E0, $20, $60, $20, $E0
    .byte $A0, $A0, $E0, $20, $20
    .byte $E0, $80, $E0, $20, $E0
    .byte $E0, $80, $E0, $A0, $E0
    .byte $E0, $20, $20, $20, $20
    .byte $E0, $A0, $E0, $A0, $E0
    .byte $E0, $A0, $E0, $20, $E0
DigitUnits
    .byte $0E, $0A, $0A, $0A, $0E
    .byte $04, $0C, $04, $04, $0E
    .byte $0E, $02, $0E, $08, $0E
    .byte $0E, $02, $06, $02, $0E
    .byte $0A, $0A, $0E, $02, $02
    .byte $0E, $08, $0E, $02, $0E
    .byte $0E, $08, $0E, $0A, $0E
    .byte $0E, $02, $02, $02, $02
    .byte $0E, $0A, $0E, $0A, $0E
    .byte $0E, $0A, $0E, $02, $0E

    ORG $FFFC
    .word Start
    .word Start
