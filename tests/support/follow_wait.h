#pragma once
// How long a test waits at most for a window or a watch to follow what happened on disk or in the
// window. A wait ends as soon as what it waits for holds; the limit only decides when a wait that
// never ends fails. Under the sanitizers on a busy machine a step takes several times as long as in
// the release build (the output pane following its folder back: about 1 s there, over 3 s here).
constexpr int kFollowMs = 20000;
