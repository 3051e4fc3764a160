// Resource ids of the app layer.
#pragma once
