#!/usr/bin/env bash
# Makes the toast sounds of Res/Sounds with sox: a two-burst ring for a call
# to a started meeting, a softer single tone for a call while in a meeting
# and a short two-note chime for messages. 44.1 kHz, mono, 16 bits.
set -euo pipefail
cd "$(dirname "$0")/../Res/Sounds"
sox -n -r 44100 -c 1 -b 16 ring.wav synth 0.4 sine 880 synth 0.4 sine amod 20 0 : synth 0.2 sine 0 : \
  synth 0.4 sine 880 synth 0.4 sine amod 20 0 fade 0 0 0.02 vol 0.6
sox -n -r 44100 -c 1 -b 16 soft-ring.wav synth 0.6 sine 660 fade q 0.05 0.6 0.3 vol 0.3
sox -n -r 44100 -c 1 -b 16 notification.wav synth 0.12 sine 1046.5 : synth 0.18 sine 1318.5 \
  fade q 0.01 0.18 0.08 vol 0.5
