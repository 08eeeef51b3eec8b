# fish completion for the gallery vortaniq and its export tool vortaniq-export: the options
# (fish takes their values as the next word or after an "=", --speed=slow), the figure
# numbers and names (asked of the program itself, so they are always its own) and
# .png/.svg/.gif files. The same file is installed under both names.

complete -c vortaniq -f
complete -c vortaniq -l speed -x -a 'instant vintage slow' -d 'how fast figures are drawn'
complete -c vortaniq -l tour -d 'the figures one after another with their explanations'
complete -c vortaniq -l terminal -d 'run in the terminal even where there is a desktop'
complete -c vortaniq -l terminal-mode -x -a 'auto symbols blocks ascii sixel kitty' \
    -d 'how the terminal shows the screen'
complete -c vortaniq -l colors -x -a 'auto 16 256 24bit' -d 'the colours of the symbols'
complete -c vortaniq -l verbose -d 'say on standard error what the terminal shows and why'
complete -c vortaniq -s h -l help -d 'show the usage'
complete -c vortaniq -l version -d 'show the version and licence'

# The figures, as numbers and as routine names, each described by its menu title.
function __vortaniq_export_figures
    vortaniq-export --list 2>/dev/null | while read -l number routine title
        printf '%s\t%s\n' $number $title $routine $title
    end
end

# Whether the command line has a FIGURE yet: a word that is no option nor an option's value.
function __vortaniq_export_has_figure
    set -l words (commandline -opc)
    set -e words[1]
    while set -q words[1]
        switch $words[1]
            case --all --format --seed --scale --speed --palette --icon --steps --stages --explain
                set -e words[1]
            case '-*'
            case '*'
                return 0
        end
        set -e words[1]
    end
    return 1
end

complete -c vortaniq-export -f
complete -c vortaniq-export -n 'not __vortaniq_export_has_figure' -a '(__vortaniq_export_figures)'
complete -c vortaniq-export -n 'not __vortaniq_export_has_figure' -a widgets -d 'the widgets sheet'
complete -c vortaniq-export -n __vortaniq_export_has_figure -F
complete -c vortaniq-export -l all -x -a '(__fish_complete_directories)' -d 'every figure into a folder'
complete -c vortaniq-export -l format -x -a 'png svg gif' -d 'the format of --all'
complete -c vortaniq-export -l seed -x -d 'seed of the random generator'
complete -c vortaniq-export -l scale -x -a '1 2 3 4 5 6 7 8' -d 'each screen pixel as K x K pixels'
complete -c vortaniq-export -l speed -x -a 'instant vintage slow' -d 'the pace of a GIF'
complete -c vortaniq-export -l palette -x -a 'standard grey red-green' -d 'the colours'
complete -c vortaniq-export -l icon -x -a '16 22 24 32 48 64 128 256 512' -d 'an icon of SIZE x SIZE pixels'
complete -c vortaniq-export -l steps -x -d 'the screen after the first K steps'
complete -c vortaniq-export -l stages -x -a '2 3 4 5 6 7 8 9 10 11 12' -d 'N frames side by side'
complete -c vortaniq-export -l list -d 'one line per figure'
complete -c vortaniq-export -l explain -x -a '(__vortaniq_export_figures)' -d 'the figure explained'
complete -c vortaniq-export -l times -d 'how long each figure takes to draw'
complete -c vortaniq-export -s h -l help -d 'show the usage'
complete -c vortaniq-export -l version -d 'show the version and licence'
