// A program that does nothing, started as daskview-shot starts: a
// position-independent executable on the same shared libraries, named in
// the same order. text_shot_bench times it beside the miniature: what any
// such process costs here before it does any work.

int main() { return 0; }
