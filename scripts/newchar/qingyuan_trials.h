#pragma once
// Segment 13 of the level-30 chain: the last tasks of the first village
// (清源村) — the jade pendant's quiz, the wild dogs, the martial exam and
// the monkey chest — and the dragonfly flight to Phoenix City (凤凰城).
#include "scripts/primitives/row_context.h"

namespace orvo {

// The five phases in order. A stop ends the quiz, the exam (after a pass
// that missed) and the chest loop at their tests; the dogs' waits and the
// flight have none (stop-all unwinds them).
void qingyuan_trials(const RowContext& row);

// The phases, each on its own.
// The pendant's quiz: nine options clicked in order; the first may already
// be answered. An option that is missed is retried, options already
// clicked are not waited for again.
void jade_quiz(const RowContext& row);
// Waits while the character fights wild dogs, tapping the quest box.
void wild_dogs(const RowContext& row);
// The martial exam: the quiz's tail when it is still open (A), then the
// exam's hand-in and the token task (B), until B's last option is clicked.
void martial_exam(const RowContext& row);
// The monkey chest: hand in the chest and bid farewell; ends on the
// farewell, a stop or a next-point request.
void monkey_chest(const RowContext& row);
// Flies with the dragonfly to Phoenix City, coordinates "395,397".
void fly_to_phoenix_city(const RowContext& row);

}  // namespace orvo
