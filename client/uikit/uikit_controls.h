// The client's own skin elements ("Calendar"), made known to the dialog builder once.
#pragma once

void UikitRegisterControls();
