#include "VexlorAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

// Renders a freshly opened editor, at its default size and with every parameter at its default, into
// the PNG file named by the first argument.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));

    int result = 1;
    {
        VexlorAudioProcessor processor;
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

        output.deleteFile();
        juce::FileOutputStream stream (output);
        juce::PNGImageFormat png;

        if (stream.openedOk() && png.writeImageToStream (image, stream))
        {
            std::cout << "wrote " << output.getFullPathName() << " (" << image.getWidth() << " x "
                      << image.getHeight() << ")\n";
            result = 0;
        }
        else
        {
            std::cerr << "could not write " << output.getFullPathName() << "\n";
        }
    }

    return result;
}
