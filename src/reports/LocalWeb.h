#pragma once

// Help > Zelvar Online: one more browser window at the local web page, opened by the browser program beside
// this one. A message says so when that program cannot be started.
void openLocalWeb();
