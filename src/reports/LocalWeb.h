#pragma once

// Help > Zelvar Online: one more browser window at the local web page, opened by the browser program beside
// this one. A message says so, with the reason and what to do, when that program cannot be started or ends
// or stays silent before the window opens.
void openLocalWeb();
