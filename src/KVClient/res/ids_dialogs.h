// Resource ids of the dialogs layer.
#pragma once
